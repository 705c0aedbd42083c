import type { ItemType, PriorityCriterion, PriorityRule } from '../types';

/** Criteria in the order the rule editor offers them, with the text that names each. */
export const criterionLabels: Readonly<Record<PriorityCriterion, string>> = Object.freeze({
  assigned: 'You are assigned',
  mentioned: 'You were mentioned',
  'review-request': 'Review requested',
  type: 'Type is...',
  state: 'State is...',
  label: 'Has the label...',
  'many-comments': 'Has many comments',
  'many-reactions': 'Has many reactions',
});

export const priorityCriteria = Object.keys(criterionLabels) as readonly PriorityCriterion[];

export const criteriaWithSpecifier: ReadonlySet<PriorityCriterion> = new Set([
  'label',
  'state',
  'type',
]);

export interface SpecifierChoice<T extends string = string> {
  label: string;
  value: T;
}

/**
 * The "type" choices store item types, so that a type rule compares equal with the items
 * it is meant for (the default "commit" rule included).
 */
export const typeSpecifierChoices: readonly SpecifierChoice<ItemType>[] = Object.freeze([
  { label: 'Pull request', value: 'pr' },
  { label: 'Issue', value: 'issue' },
  { label: 'Commit', value: 'commit' },
  { label: 'Release', value: 'release' },
  { label: 'Discussion', value: 'discussion' },
  { label: 'Workflow', value: 'workflow' },
]);

export const stateSpecifierChoices: readonly SpecifierChoice[] = Object.freeze([
  { label: 'Open', value: 'open' },
  { label: 'Closed', value: 'closed' },
]);

export const defaultPriorityRules: readonly Readonly<PriorityRule>[] = Object.freeze(
  createDefaultPriorityRules().map((rule) => Object.freeze(rule)),
);

/** A fresh copy of the default rules, safe to change. */
export function createDefaultPriorityRules(): PriorityRule[] {
  return [
    { criteria: 'mentioned', value: 6 },
    { criteria: 'assigned', value: 4 },
    { criteria: 'review-request', value: 3 },
    { criteria: 'label', value: 2, specifier: 'bug' },
    { criteria: 'type', value: -2, specifier: 'commit' },
    { criteria: 'state', value: -8, specifier: 'closed' },
  ];
}
