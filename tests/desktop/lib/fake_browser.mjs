// The desktop's default web browser, replaced by a script that records what it is asked to open.
import fs from 'node:fs';
import path from 'node:path';
import { scratchFolder } from './environment.mjs';

/**
 * Makes a script the desktop's default web browser: every address the app hands to the
 * system is appended to the returned file instead of opening anything.
 */
export function installFakeBrowser() {
  const folder = fs.mkdtempSync(path.join(scratchFolder, 'fake-browser-'));
  const opened = path.join(folder, 'opened.txt');
  const script = path.join(folder, 'browser.sh');
  fs.writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`, { mode: 0o755 });
  const applications = path.join(process.env.XDG_DATA_HOME, 'applications');
  fs.mkdirSync(applications, { recursive: true });
  fs.writeFileSync(
    path.join(applications, 'notewell-e2e-browser.desktop'),
    [
      '[Desktop Entry]',
      'Type=Application',
      'Name=E2E browser',
      `Exec=${script} %u`,
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;',
      'NoDisplay=true',
      '',
    ].join('\n'),
  );
  const mimeapps = path.join(process.env.XDG_CONFIG_HOME, 'mimeapps.list');
  const previous = fs.existsSync(mimeapps) ? fs.readFileSync(mimeapps, 'utf8') : null;
  fs.writeFileSync(
    mimeapps,
    '[Default Applications]\n' +
      'x-scheme-handler/http=notewell-e2e-browser.desktop\n' +
      'x-scheme-handler/https=notewell-e2e-browser.desktop\n',
  );
  return {
    opened: () => (fs.existsSync(opened) ? fs.readFileSync(opened, 'utf8').split('\n') : []),
    remove() {
      if (previous === null) fs.rmSync(mimeapps, { force: true });
      else fs.writeFileSync(mimeapps, previous);
    },
  };
}
