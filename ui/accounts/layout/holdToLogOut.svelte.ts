/** How long the control must be held before the sign-out happens. */
export const holdDuration = 1000;

/** A press that completes only when held for the whole duration. */
export class Hold {
  #holding = $state(false);
  #timer: ReturnType<typeof setTimeout> | undefined;
  readonly #onComplete: () => void;

  constructor(onComplete: () => void) {
    this.#onComplete = onComplete;
  }

  get holding(): boolean {
    return this.#holding;
  }

  press(): void {
    this.release();
    this.#holding = true;
    this.#timer = setTimeout(() => {
      this.#timer = undefined;
      this.#onComplete();
    }, holdDuration);
  }

  /** Releasing or leaving before the timer fires cancels it; the fill then retracts. */
  release(): void {
    clearTimeout(this.#timer);
    this.#timer = undefined;
    this.#holding = false;
  }
}
