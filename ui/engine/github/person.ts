import type { PersonRef } from '../types';
import type { GithubAccount } from './githubTypes';

export function personFromAccount(account: GithubAccount): PersonRef {
  return { login: account.login, avatar: account.avatar_url, bot: account.type === 'Bot' };
}
