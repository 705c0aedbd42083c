import type { PriorityCriterion, PriorityRule } from '../types';
import { isNonEmptyString, isOneOf, isRecord, readList } from '../validate/guards';
import { criteriaWithSpecifier, priorityCriteria } from './criteria';

const isCriterion = isOneOf<PriorityCriterion>(priorityCriteria);

const isRuleValue = (value: unknown): value is number =>
  Number.isInteger(value) && (value as number) >= -10 && (value as number) <= 10 && value !== 0;

/**
 * One stored rule, or undefined when it cannot be evaluated. A specifier is required by the
 * criteria that compare with one and left out for the others, whose label never shows it.
 */
export function readPriorityRule(value: unknown): PriorityRule | undefined {
  if (!isRecord(value) || !isCriterion(value.criteria) || !isRuleValue(value.value)) {
    return undefined;
  }
  if (!criteriaWithSpecifier.has(value.criteria)) {
    return { criteria: value.criteria, value: value.value };
  }
  if (!isNonEmptyString(value.specifier)) return undefined;
  return { criteria: value.criteria, value: value.value, specifier: value.specifier };
}

/** A stored "priorities" list without the rules that do not read well. */
export function readPriorityRules(value: unknown): PriorityRule[] {
  return readList(value, readPriorityRule);
}
