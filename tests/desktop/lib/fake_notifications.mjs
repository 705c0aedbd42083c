import { startFakeDbusService } from './fake_dbus_service.mjs';

// org.freedesktop.Notifications as a notification daemon offers it; Notify's arguments
// come back as {appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout}.
// `capabilities` is what GetCapabilities answers ("body-markup": the server reads markup).
export async function startFakeNotifications({ capabilities = ['body', 'actions'] } = {}) {
  const service = await startFakeDbusService({
    name: 'org.freedesktop.Notifications',
    objectPath: '/org/freedesktop/Notifications',
    introspection: 'notifications.xml',
    replies: {
      Notify: '(uint32 1,)',
      GetCapabilities: `([${capabilities.map((name) => `'${name}'`).join(', ')}],)`,
      GetServerInformation: "('notewell-fake', 'notewell', '1', '1.2')",
    },
  });
  return {
    service,
    notifications: () => service.callsOf('Notify').map(({ args }) => notifyArguments(args)),
    stop: () => service.stop(),
  };
}

function notifyArguments([
  appName,
  replacesId,
  appIcon,
  summary,
  body,
  actions,
  hints,
  expireTimeout,
]) {
  return { appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout };
}
