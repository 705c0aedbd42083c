import type { PriorityCriterion, PriorityRule } from '../types';
import { criteriaWithSpecifier, priorityCriteria } from './criteria';

export const missingFieldsMessage = 'Please fill all the fields.';
export const existingRuleMessage = 'This criteria already exists.';
export const valueRangeMessage =
  'Value must be superior to -10, inferior to 10 and different than 0.';

/** The rule editor's fields as typed. */
export interface RuleDraft {
  criteria: PriorityCriterion | undefined;
  specifier: string;
  /** The value field's text; a number field gives "" for anything that is not a number. */
  value: string;
}

export type RuleCheck = { rule: PriorityRule; error?: undefined } | { error: string };

/**
 * The rule a finished editor gives, or the message of the first check it fails: missing
 * fields, a rule already in the list, then the value.
 */
export function checkRule(draft: RuleDraft, rules: readonly PriorityRule[]): RuleCheck {
  const { criteria } = draft;
  const specifier = draft.specifier.trim();
  const takesSpecifier = criteria !== undefined && criteriaWithSpecifier.has(criteria);
  if (criteria === undefined || (takesSpecifier && specifier === '')) {
    return { error: missingFieldsMessage };
  }
  const own = takesSpecifier ? specifier : undefined;
  if (rules.some((rule) => rule.criteria === criteria && rule.specifier === own)) {
    return { error: existingRuleMessage };
  }
  const value = readRuleValue(draft.value);
  if (value === undefined) return { error: valueRangeMessage };
  return { rule: own === undefined ? { criteria, value } : { criteria, value, specifier: own } };
}

/** The whole-number value of the field, when it is one a rule may have. */
export function readRuleValue(text: string): number | undefined {
  const trimmed = text.trim();
  if (trimmed === '') return undefined;
  const number = Number(trimmed);
  if (!Number.isFinite(number)) return undefined;
  const whole = Math.trunc(number);
  return whole >= -10 && whole <= 10 && whole !== 0 ? whole : undefined;
}

/** The criteria the editor offers: those taking a specifier, and the others not yet used. */
export function offeredCriteria(rules: readonly PriorityRule[]): PriorityCriterion[] {
  return priorityCriteria.filter(
    (criteria) =>
      criteriaWithSpecifier.has(criteria) || !rules.some((rule) => rule.criteria === criteria),
  );
}

/** The list with the rule added, highest value first; equal values keep their order. */
export function withRule(rules: readonly PriorityRule[], rule: PriorityRule): PriorityRule[] {
  return [...rules, rule].sort((a, b) => b.value - a.value);
}

/** The list without the one rule at that place. */
export function withoutRule(rules: readonly PriorityRule[], index: number): PriorityRule[] {
  return rules.filter((_rule, place) => place !== index);
}
