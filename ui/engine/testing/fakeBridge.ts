// In-process stand-in for the desktop shell's bridge object, for unit tests.
import type { BridgeEvent } from '../bridge';

type Handler = (record: BridgeEvent) => void;

export interface FakeBridgeOptions {
  windowLabel?: string;
  /** Answers for commands by name; a missing name rejects like the shell does. */
  commands?: Record<string, (args: Record<string, unknown> | undefined) => unknown>;
  platform?: string;
}

const validEventName = /^[A-Za-z0-9\-/:_]+$/;

export function installFakeBridge(options: FakeBridgeOptions = {}) {
  const label = options.windowLabel ?? 'main';
  const invoked: { name: string; args: Record<string, unknown> | undefined }[] = [];
  const emitted: { event: string; payload: unknown }[] = [];
  const opened: string[] = [];
  const notifications: { title: string; options: unknown }[] = [];
  const listeners = new Map<number, { event: string; handler: Handler }>();
  let nextId = 1;

  const deliver = (event: string, payload: unknown, from: string | null) => {
    for (const [id, listener] of [...listeners]) {
      if (listener.event === event) listener.handler({ event, windowLabel: from, id, payload });
    }
  };

  const bridge = {
    windowLabel: label,
    async invoke(name: string, args?: Record<string, unknown>) {
      invoked.push({ name, args });
      const command = options.commands?.[name];
      if (!command) throw new Error(`command ${name} not found`);
      return command(args);
    },
    async listen(event: string, handler: Handler) {
      if (!validEventName.test(event)) {
        throw new Error('Event name must include only alphanumeric characters');
      }
      const id = nextId++;
      listeners.set(id, { event, handler });
      return () => void listeners.delete(id);
    },
    async emit(event: string, payload?: unknown) {
      emitted.push({ event, payload });
      deliver(event, payload, label);
      return null;
    },
    async open(path: string) {
      if (!/^((mailto:\w+)|(tel:\w+)|(https?:\/\/\w+)).+/.test(path)) {
        throw new Error(`not allowed to open ${path}`);
      }
      opened.push(path);
      return null;
    },
    async platform() {
      return options.platform ?? 'linux';
    },
  };

  const holder = globalThis as { __NOTEWELL__?: unknown; Notification?: unknown };
  const previousNotification = holder.Notification;
  holder.__NOTEWELL__ = bridge;
  holder.Notification = function FakeNotification(title: string, notificationOptions?: unknown) {
    notifications.push({ title, options: notificationOptions });
  };

  return {
    invoked,
    emitted,
    opened,
    notifications,
    listenerCount: () => listeners.size,
    /** An event sent by the shell itself (windowLabel null). */
    sendFromShell: (event: string, payload?: unknown) => deliver(event, payload, null),
    uninstall() {
      delete holder.__NOTEWELL__;
      holder.Notification = previousNotification;
    },
  };
}

export type FakeBridge = ReturnType<typeof installFakeBridge>;
