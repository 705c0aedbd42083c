import { startFakeDbusService } from './fake_dbus_service.mjs';
import { waitFor } from './timing.mjs';

// org.kde.StatusNotifierWatcher as a desktop panel offers it; it records every item that
// registers (by the bus name the item passes).
export async function startFakeStatusNotifierWatcher() {
  const service = await startFakeDbusService({
    name: 'org.kde.StatusNotifierWatcher',
    objectPath: '/StatusNotifierWatcher',
    introspection: 'status_notifier_watcher.xml',
  });
  const registrations = () =>
    service.callsOf('RegisterStatusNotifierItem').map(({ args: [busName] }) => busName);
  return {
    service,
    registrations,
    waitForRegistration: (count = 1) =>
      waitFor(() => registrations()[count - 1], {
        what: `registration ${count} with the StatusNotifierWatcher`,
      }),
    stop: () => service.stop(),
  };
}
