/** The pages the account flows lead to. */
export type AppPath = '/dashboard' | '/login';

/** What the account flows do to the document; the browser's implementation is separate. */
export interface PageActions {
  /** Reloads the whole document. */
  reload(): void;
  /** Navigates inside the app; the session load runs again even for the same address. */
  navigate(path: AppPath): Promise<void>;
  /** Replaces the current history entry's address without navigating. */
  replaceAddress(path: string): void;
}
