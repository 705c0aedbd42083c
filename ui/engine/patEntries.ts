import type { PatEntry } from './types';

export const patFieldsMissing = 'Please fill all the fields.';
export const patOwnerExists = 'This owner already exists.';

export type PatAddition = { pats: PatEntry[] } | { error: string };

/**
 * The token list with a new entry appended, or the message that refuses it. Surrounding
 * blanks are dropped: a pasted token often carries a line break, and GitHub would refuse it.
 */
export function addPat(pats: readonly PatEntry[], owner: string, token: string): PatAddition {
  const entry = { owner: owner.trim(), token: token.trim() };
  if (entry.owner === '' || entry.token === '') return { error: patFieldsMissing };
  if (pats.some((existing) => existing.owner === entry.owner)) return { error: patOwnerExists };
  return { pats: [...pats, entry] };
}

/** The token list without any entry of this owner. */
export function removePat(pats: readonly PatEntry[], owner: string): PatEntry[] {
  return pats.filter((entry) => entry.owner !== owner);
}
