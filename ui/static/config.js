// Build defaults; every host (the desktop shell, the companion website, a test server)
// may answer /config.js with its own values instead.
globalThis.__NOTEWELL_CONFIG__ = {
  PUBLIC_SITE_URL: 'https://notewell.app',
  GITHUB_API_URL: 'https://api.github.com',
  GITHUB_WEB_URL: 'https://github.com',
  GITLAB_DEFAULT_URL: 'https://gitlab.com',
};
