import type { GitlabRepoEntry } from '$engine/types';
import {
  canAddRow,
  checkRow,
  duplicateMessage,
  invalidUrlMessage,
  newRow,
  notFoundMessage,
  rowsFromEntries,
  rowsSavable,
  rowsToEntries,
  validationDelayMs,
  type GitlabRepoRow,
} from './gitlabRepoRows';

/** How long a row shows that its project was found. */
export const confirmationMs = 1500;

export interface GitlabRepoEditorOptions {
  /** The watched projects the editor starts from. */
  entries: readonly GitlabRepoEntry[];
  /** Address added rows start with: the self-hosted instance, or empty. */
  templateUrl: string;
  /** The id of the project at an encoded path; rejects when there is none. */
  lookupProject: (path: string) => Promise<number>;
  /** Keeps the list; the editor has checked every row. */
  save: (entries: GitlabRepoEntry[]) => void;
}

/** The project editor's rows, their delayed checks and when "Save" may run. */
export class GitlabRepoEditor {
  #rows: GitlabRepoRow[] = $state([]);
  #changed = $state(false);
  #confirmed: number[] = $state([]);
  #lastKey = 0;
  readonly #options: GitlabRepoEditorOptions;
  // Timers and check counters drive no display, so they stay plain.
  // eslint-disable-next-line svelte/prefer-svelte-reactivity
  readonly #timers = new Map<number, ReturnType<typeof setTimeout>>();
  // A row's latest check; an answer for an older one is dropped.
  // eslint-disable-next-line svelte/prefer-svelte-reactivity
  readonly #checks = new Map<number, number>();

  constructor(options: GitlabRepoEditorOptions) {
    this.#options = options;
    this.#rows = rowsFromEntries(options.entries, () => ++this.#lastKey);
  }

  get rows(): readonly GitlabRepoRow[] {
    return this.#rows;
  }

  get addDisabled(): boolean {
    return !canAddRow(this.#rows);
  }

  /** Off when shown and right after a save; afterwards off while a row is not acceptable. */
  get saveDisabled(): boolean {
    return !this.#changed || !rowsSavable(this.#rows);
  }

  showsError(row: GitlabRepoRow): boolean {
    return row.error && row.edited;
  }

  confirmed(row: GitlabRepoRow): boolean {
    return this.#confirmed.includes(row.key);
  }

  add(): void {
    if (!canAddRow(this.#rows)) return;
    this.#rows.push(newRow(this.#options.templateUrl, ++this.#lastKey));
    this.#changed = true;
  }

  remove(key: number): void {
    this.#forget(key);
    this.#rows = this.#rows.filter((row) => row.key !== key);
    this.#changed = true;
  }

  edit(key: number, url: string): void {
    const row = this.#row(key);
    if (!row) return;
    this.#forget(key);
    Object.assign(row, { url, edited: true, pending: true, error: false });
    this.#changed = true;
    const check = (this.#checks.get(key) ?? 0) + 1;
    this.#checks.set(key, check);
    this.#timers.set(
      key,
      setTimeout(() => {
        this.#timers.delete(key);
        void this.#check(key, check);
      }, validationDelayMs),
    );
  }

  save(): void {
    if (this.saveDisabled) return;
    this.#options.save(rowsToEntries(this.#rows));
    this.#changed = false;
  }

  /** Stops every waiting check (the editor is gone). */
  dispose(): void {
    for (const key of [...this.#timers.keys()]) this.#forget(key);
    this.#checks.clear();
  }

  async #check(key: number, check: number): Promise<void> {
    const row = this.#row(key);
    if (!row) return;
    const verdict = checkRow(row.url, this.#rows);
    if (verdict.kind === 'duplicate') return this.#fail(key, duplicateMessage);
    if (verdict.kind === 'invalid') return this.#fail(key, invalidUrlMessage);
    let id: number;
    try {
      id = await this.#options.lookupProject(verdict.path);
    } catch {
      if (this.#checks.get(key) === check) this.#fail(key, notFoundMessage);
      return;
    }
    const found = this.#row(key);
    if (!found || this.#checks.get(key) !== check) return;
    Object.assign(found, { id, error: false, pending: false });
    this.#changed = true;
    this.#confirm(key);
  }

  #fail(key: number, message: string): void {
    const row = this.#row(key);
    if (!row) return;
    Object.assign(row, { pending: false, error: true, message });
    this.#changed = true;
  }

  #confirm(key: number): void {
    this.#confirmed.push(key);
    this.#timers.set(
      -key,
      setTimeout(() => {
        this.#timers.delete(-key);
        this.#confirmed = this.#confirmed.filter((shown) => shown !== key);
      }, confirmationMs),
    );
  }

  #forget(key: number): void {
    for (const timer of [key, -key]) {
      clearTimeout(this.#timers.get(timer));
      this.#timers.delete(timer);
    }
    this.#confirmed = this.#confirmed.filter((shown) => shown !== key);
  }

  #row(key: number): GitlabRepoRow | undefined {
    return this.#rows.find((row) => row.key === key);
  }
}
