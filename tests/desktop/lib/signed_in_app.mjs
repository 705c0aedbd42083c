// The app pointed at the provider simulator and signed in as its demo user (GitHub), the
// way a finished sign-in leaves the profile: credentials and settings in web storage.
import { readDemoAccount, startSimulator } from '../../browser/lib/simulator.mjs';
import { launchApp } from './app.mjs';
import { createProfile } from './profile.mjs';
import { waitFor } from './timing.mjs';

export { startSimulator };

export const simulatorArguments = (sim) =>
  Object.entries(sim.config).flatMap(([name, value]) => ['--set', `${name}=${value}`]);

async function demoUser(sim, token) {
  const response = await fetch(`${sim.base}/user`, {
    headers: { authorization: `Bearer ${token}` },
  });
  if (!response.ok) throw new Error(`${sim.base}/user: ${response.status}`);
  const user = await response.json();
  return { name: user.name, login: user.login, avatar: user.avatar_url };
}

// Stores `entries` in the main window's web storage, then opens the dashboard anew.
export async function storeAndOpenDashboard(app, entries) {
  await app.call(
    'main',
    (values) => {
      for (const [key, value] of Object.entries(values)) {
        localStorage.setItem(key, JSON.stringify(value));
      }
      setTimeout(() => location.assign('/dashboard'), 0);
    },
    entries,
  );
  await waitFor(
    () =>
      app.call(
        'main',
        () => location.pathname === '/dashboard' && !!document.querySelector('main'),
      ),
    { what: 'the dashboard to open', timeout: 20_000 },
  );
}

// Launches the app against `sim` with a fresh profile and signs it in, unless the profile
// given is signed in already (a restart).
export async function launchSignedInApp(sim, { profile, settings = {} } = {}) {
  const signedIn = profile !== undefined;
  const app = await launchApp({
    profile: profile ?? createProfile(),
    args: simulatorArguments(sim),
  });
  if (signedIn) return app;
  try {
    const account = readDemoAccount();
    await storeAndOpenDashboard(app, {
      'github-user': await demoUser(sim, account.githubToken),
      'github-access-token': account.githubToken,
      settings,
    });
  } catch (error) {
    await app.stop().catch(() => {});
    throw error;
  }
  return app;
}

// Waits until the main window's first sync has ended (its loading screen is gone).
export function waitForFirstSync(app) {
  return waitFor(
    () =>
      app.call(
        'main',
        () =>
          location.pathname === '/dashboard' &&
          !!document.querySelector('[data-page="dashboard"]') &&
          !document.querySelector('[data-loading-screen]'),
      ),
    { what: 'the first sync to end', timeout: 30_000 },
  );
}
