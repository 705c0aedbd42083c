import { isProviderError, providerTimeout } from '../providerRequest';

export const syncErrorMessage =
  'An error occurred while fetching notifications. Please try to reload the page or log out and log in again.';

export const syncTooLongMessage =
  'A sync took too long and was abandoned. Notewell will try again at the next sync.';

export type ProviderName = 'GitHub' | 'GitLab';

function seconds(milliseconds: number): string {
  const count = Math.max(1, Math.round(milliseconds / 1000));
  return count === 1 ? '1 second' : `${count} seconds`;
}

/**
 * What the sync indicator says about a failed request: what happened, in words a user can act
 * on. An error that carries a `userMessage` (a failed sign-in renewal) says it itself;
 * failures that are not a provider's (a bug, an answer of an unexpected shape that got
 * through) keep the general message.
 */
export function failureMessage(provider: ProviderName, error: unknown): string {
  const told = (error as { userMessage?: unknown } | null)?.userMessage;
  if (typeof told === 'string') return told;
  if (!isProviderError(error)) return syncErrorMessage;
  const again = 'Notewell will try again at the next sync.';
  switch (error.kind) {
    case 'network':
      return `${provider} could not be reached. Please check your connection; ${again}`;
    case 'timeout':
      return `${provider} did not answer within ${seconds(providerTimeout())}. ${again}`;
    case 'malformed':
      return `${provider} sent an answer that could not be read. ${again}`;
    case 'status':
    case 'held':
      break;
  }
  const status = error.status ?? 0;
  if (error.rateLimited) return `${provider}'s rate limit is used up for now. ${again}`;
  if (status === 401) {
    return `${provider} refused the sign-in (error 401). Please log out and log in again.`;
  }
  if (status >= 500) return `${provider} is having trouble (error ${status}). ${again}`;
  return `${provider} refused a request (error ${status}). ${again}`;
}

/**
 * A subject that cannot be read is most often a private repository the token may not see
 * (GitHub answers 403 or 404); any other failure is told as what it is.
 */
export function isPrivateRepositoryRefusal(error: unknown): boolean {
  return (
    isProviderError(error) &&
    error.kind === 'status' &&
    !error.rateLimited &&
    (error.status === 403 || error.status === 404)
  );
}
