// The UI's only access to the desktop shell. In a plain browser the shell's object is
// absent and every call here is skipped.
import { sendWithoutWaiting } from './sendWithoutWaiting';
import type { ItemAction, NotificationItem, Provider, ResolvedTheme, Settings } from './types';

export interface BridgeEvent<P = unknown> {
  event: string;
  /** Label of the sending window, or null when the shell itself sent it. */
  windowLabel: string | null;
  /** The listener's number. */
  id: number;
  payload: P;
}

interface ShellBridge {
  windowLabel: string;
  invoke(name: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (record: BridgeEvent) => void): Promise<() => void>;
  emit(event: string, payload?: unknown): Promise<null>;
  open(path: string): Promise<null>;
  platform(): Promise<string>;
}

export interface BridgeCommands {
  update_tray: { args: { title?: string; newIcon?: boolean }; result: null };
  toggle_tray: { args: { show: boolean }; result: null };
  'plugin:window|painted': { args: { screen: 'board' | 'sign-in' }; result: null };
  'plugin:autostart|is_enabled': { args: undefined; result: boolean };
  'plugin:autostart|enable': { args: undefined; result: null };
  'plugin:autostart|disable': { args: undefined; result: null };
  /** The credentials the shell keeps in the desktop's secret store; checked by the reader. */
  read_secrets: { args: undefined; result: unknown };
  /** Stores a credential's text there; null deletes it. */
  store_secret: { args: { key: string; value: string | null }; result: null };
}

export type CommandName = keyof BridgeCommands;
type CommandArgs<N extends CommandName> = BridgeCommands[N]['args'];

export interface BridgeEvents {
  notifications: { notifications: NotificationItem[] };
  settings: { settings: Settings };
  theme: { theme: ResolvedTheme };
  'scheme-request': string;
  'check-for-update': undefined;
  /** The tray window listens now: the main window sends its list and settings again. */
  'tray-listening': undefined;
  /** `from` tells apart a GitHub and a GitLab item that share an id. */
  [toggle: `notification-toggle:${string}`]: { status: ItemAction; from?: Provider };
}

export type EventName = keyof BridgeEvents & string;

export type WindowLabel = 'main' | 'tray';

function shell(): ShellBridge | undefined {
  return (globalThis as { __NOTEWELL__?: ShellBridge }).__NOTEWELL__;
}

/** True inside the desktop shell: its bridge object is present. */
export function isDesktop(): boolean {
  return shell() !== undefined;
}

/** "main" or "tray" inside the desktop shell, null in a browser. */
export function windowLabel(): WindowLabel | null {
  return (shell()?.windowLabel as WindowLabel | undefined) ?? null;
}

/**
 * Runs a shell command. Resolves with the command's result, or with undefined in a
 * browser where nothing is sent; rejects with the shell's rejection text as message.
 */
export async function invoke<N extends CommandName>(
  name: N,
  ...args: CommandArgs<N> extends undefined ? [] : [CommandArgs<N>]
): Promise<BridgeCommands[N]['result'] | undefined> {
  const bridge = shell();
  if (!bridge) return undefined;
  const result = await bridge.invoke(name, args[0]);
  return result as BridgeCommands[N]['result'];
}

export type Unlisten = (() => void) & {
  /** Settles once the shell has registered the listener (at once in a browser). */
  ready: Promise<void>;
};

/**
 * Listens for a broadcast event. The returned function may be called at any time, even
 * before the shell has confirmed the listener; it is then removed as soon as it exists.
 * A refused event name is written to the console.
 */
export function listen<E extends EventName>(
  event: E,
  handler: (record: BridgeEvent<BridgeEvents[E]>) => void,
): Unlisten {
  const bridge = shell();
  let stopped = false;
  let remove: (() => void) | undefined;
  const ready = bridge
    ? bridge
        .listen(event, (record) => {
          if (!stopped) handler(record as BridgeEvent<BridgeEvents[E]>);
        })
        .then(
          (unlisten) => {
            if (stopped) unlisten();
            else remove = unlisten;
          },
          (error: unknown) => console.error(`bridge: cannot listen for "${event}"`, error),
        )
    : Promise.resolve();
  const unlisten = () => {
    if (stopped) return;
    stopped = true;
    remove?.();
  };
  return Object.assign(unlisten, { ready });
}

/** Broadcasts an event to every window, the sender's included. */
export async function emit<E extends EventName>(
  event: E,
  ...payload: BridgeEvents[E] extends undefined ? [] : [BridgeEvents[E]]
): Promise<void> {
  await shell()?.emit(event, payload[0]);
}

/** Opens an http(s), mailto or tel address with the system's default handler. */
export async function open(url: string): Promise<void> {
  await shell()?.open(url);
}

/** The operating system's name ("linux", "darwin"), or undefined in a browser. */
export async function platform(): Promise<string | undefined> {
  return shell()?.platform();
}

/** Posts a native notification; skipped in a browser. The page is not told the outcome. */
export function notify(title: string, body: string): void {
  if (!isDesktop()) return;
  try {
    new Notification(title, { body });
  } catch (error) {
    console.error('bridge: notification failed', error);
  }
}

/** Runs a shell command without waiting for its answer; failures go to the console. */
export function invokeWithoutWaiting<N extends CommandName>(
  name: N,
  ...args: CommandArgs<N> extends undefined ? [] : [CommandArgs<N>]
): void {
  sendWithoutWaiting(() => invoke(name, ...args));
}
