import { describe, expect, it } from 'vitest';
import type { PriorityRule } from '../types';
import { createDefaultPriorityRules } from './criteria';
import {
  checkRule,
  existingRuleMessage,
  missingFieldsMessage,
  offeredCriteria,
  valueRangeMessage,
  withRule,
  withoutRule,
  type RuleDraft,
} from './ruleChecks';

const draft = (fields: Partial<RuleDraft>): RuleDraft => ({
  criteria: undefined,
  specifier: '',
  value: '1',
  ...fields,
});

describe('checkRule', () => {
  const rules: PriorityRule[] = [
    { criteria: 'label', value: 2, specifier: 'bug' },
    { criteria: 'many-comments', value: 1 },
  ];

  it.each<[string, Partial<RuleDraft>, string]>([
    ['no criterion', { value: '99' }, missingFieldsMessage],
    ['a label rule without a label', { criteria: 'label', specifier: '  ' }, missingFieldsMessage],
    ['a state rule without a state', { criteria: 'state', value: '0' }, missingFieldsMessage],
    [
      'a label already weighed',
      { criteria: 'label', specifier: 'bug', value: '0' },
      existingRuleMessage,
    ],
    ['a criterion already used', { criteria: 'many-comments' }, existingRuleMessage],
    ['a value of 11', { criteria: 'assigned', value: '11' }, valueRangeMessage],
    ['a value of -11', { criteria: 'assigned', value: '-11' }, valueRangeMessage],
    ['a value of 0', { criteria: 'assigned', value: '0' }, valueRangeMessage],
    ['a value below one', { criteria: 'assigned', value: '0.5' }, valueRangeMessage],
    ['an empty value', { criteria: 'assigned', value: '' }, valueRangeMessage],
    ['a value that is no number', { criteria: 'assigned', value: 'abc' }, valueRangeMessage],
  ])('refuses %s with the first failing check', (_case, fields, error) => {
    expect(checkRule(draft(fields), rules)).toEqual({ error });
  });

  it.each<[string, Partial<RuleDraft>, PriorityRule]>([
    ['a value of 10', { criteria: 'assigned', value: '10' }, { criteria: 'assigned', value: 10 }],
    [
      'a value of -10 with its label',
      { criteria: 'label', specifier: 'Good first issue', value: '-10' },
      { criteria: 'label', value: -10, specifier: 'Good first issue' },
    ],
    [
      'a fraction as its whole part',
      { criteria: 'mentioned', value: '3.7' },
      { criteria: 'mentioned', value: 3 },
    ],
    [
      'a type rule',
      { criteria: 'type', specifier: 'pr', value: '4' },
      { criteria: 'type', value: 4, specifier: 'pr' },
    ],
  ])('accepts %s', (_case, fields, rule) => {
    expect(checkRule(draft(fields), rules)).toEqual({ rule });
  });
});

describe('offeredCriteria', () => {
  it('hides the criteria without specifier already used, never label, state or type', () => {
    expect(offeredCriteria(createDefaultPriorityRules())).toEqual([
      'type',
      'state',
      'label',
      'many-comments',
      'many-reactions',
    ]);
    expect(offeredCriteria([])).toHaveLength(8);
  });
});

describe('list changes', () => {
  it('adds a rule in value order, after the rules of equal value', () => {
    const added = withRule(createDefaultPriorityRules(), { criteria: 'many-comments', value: 4 });
    expect(added.map((rule) => `${rule.criteria} ${rule.value}`)).toEqual([
      'mentioned 6',
      'assigned 4',
      'many-comments 4',
      'review-request 3',
      'label 2',
      'type -2',
      'state -8',
    ]);
  });

  it('deletes one label rule and keeps the other', () => {
    const rules: PriorityRule[] = [
      { criteria: 'label', value: 2, specifier: 'bug' },
      { criteria: 'label', value: 1, specifier: 'ui' },
    ];
    expect(withoutRule(rules, 0)).toEqual([{ criteria: 'label', value: 1, specifier: 'ui' }]);
  });
});
