import { writable } from 'svelte/store';
import type { AccountUser, Provider } from '$engine/types';

/** An account that a link or an address would put in place of the signed-in one. */
export interface AccountQuestion {
  provider: Provider;
  account: AccountUser;
  /** Host of the GitLab instance the account lives on; null for GitHub. */
  instanceHost: string | null;
  /** The user's answer: true to switch to the account. */
  answer(accepted: boolean): void;
}

/** Questions waiting for the user, the first one shown. */
export const accountQuestions = writable<AccountQuestion[]>([]);

/** Queues a question; resolves with the user's answer. */
export function askAboutAccount(question: Omit<AccountQuestion, 'answer'>): Promise<boolean> {
  return new Promise((resolve) => {
    const entry: AccountQuestion = {
      ...question,
      answer(accepted) {
        accountQuestions.update((queue) => queue.filter((queued) => queued !== entry));
        resolve(accepted);
      },
    };
    accountQuestions.update((queue) => [...queue, entry]);
  });
}
