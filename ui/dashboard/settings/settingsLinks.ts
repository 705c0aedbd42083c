import { config, optionalConfig } from '$engine/config';

// Addresses the settings tabs link to. The configured sites are read when a tab is shown.

const githubDocs = 'https://docs.github.com';
const gitlabDocs = 'https://docs.gitlab.com';

export function githubSettingsLinks() {
  const web = config('GITHUB_WEB_URL').replace(/\/$/, '');
  // The website's OAuth application, whose organisation access is granted there; without its
  // id, the list of authorised applications it appears in.
  const clientId = optionalConfig('GITHUB_CLIENT_ID');
  return {
    notificationSettings: `${web}/settings/notifications`,
    organizationAccess: clientId
      ? `${web}/settings/connections/applications/${encodeURIComponent(clientId)}`
      : `${web}/settings/applications`,
    newFineGrainedPat: `${web}/settings/tokens?type=beta`,
    approvalPolicy:
      `${githubDocs}/en/organizations/managing-programmatic-access-to-your-organization/` +
      'setting-a-personal-access-token-policy-for-your-organization' +
      '#enforcing-an-approval-policy-for-fine-grained-personal-access-tokens',
  };
}

export function gitlabSettingsLinks() {
  const instance = config('GITLAB_DEFAULT_URL').replace(/\/$/, '');
  return {
    applications: `${instance}/oauth/applications`,
    documentation: `${gitlabDocs}/ee/integration/oauth_provider.html`,
  };
}
