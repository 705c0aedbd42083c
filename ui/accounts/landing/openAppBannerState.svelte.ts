import type { DesktopHandOver } from '$accounts/signin/openDesktopApp';

/** How long the window must keep focus after the link was sent before downloads are offered. */
export const focusTestDelay = 500;

/**
 * The open-the-app banner: it sends the credentials to the desktop app and, when the window
 * still has focus shortly after (no app took the link), offers the downloads instead.
 */
export class OpenAppBannerState {
  #dismissed = $state(false);
  #choicesShown = $state(false);
  #windowFocused = true;
  #timer: ReturnType<typeof setTimeout> | undefined;
  readonly #openDesktopApp: (handOver: DesktopHandOver) => void;

  constructor(openDesktopApp: (handOver: DesktopHandOver) => void) {
    this.#openDesktopApp = openDesktopApp;
  }

  get dismissed(): boolean {
    return this.#dismissed;
  }

  /** The download choices may appear (the `DownloadButton`'s `show`). */
  get choicesShown(): boolean {
    return this.#choicesShown;
  }

  windowBlurred(): void {
    this.#windowFocused = false;
  }

  windowFocused(): void {
    this.#windowFocused = true;
  }

  /** Without a hand-over (no access token) nothing is sent and no choices appear. */
  openApp(handOver: DesktopHandOver | null): void {
    if (handOver === null || this.#dismissed) return;
    clearTimeout(this.#timer);
    this.#timer = setTimeout(() => {
      this.#timer = undefined;
      if (this.#windowFocused && !this.#dismissed) this.#choicesShown = true;
    }, focusTestDelay);
    this.#openDesktopApp(handOver);
  }

  dismiss(): void {
    this.destroy();
    this.#choicesShown = false;
    this.#dismissed = true;
  }

  destroy(): void {
    clearTimeout(this.#timer);
    this.#timer = undefined;
  }
}
