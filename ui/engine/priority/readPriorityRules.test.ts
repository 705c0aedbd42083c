import { describe, expect, it } from 'vitest';
import { createDefaultPriorityRules } from './criteria';
import { readPriorityRules } from './readPriorityRules';

const mentioned = { criteria: 'mentioned', value: 6 };

describe('readPriorityRules', () => {
  it.each([null, 'mentioned', { criteria: 'mentioned', value: 6 }, 3])(
    'reads %j as no rules',
    (stored) => {
      expect(readPriorityRules(stored)).toEqual([]);
    },
  );

  it('keeps well-formed rules in their order', () => {
    expect(readPriorityRules(createDefaultPriorityRules())).toEqual(createDefaultPriorityRules());
  });

  it.each<[string, unknown]>([
    ['null', null],
    ['a list', [mentioned]],
    ['an unknown criterion', { criteria: 'starred', value: 2 }],
    ['no criterion', { value: 2 }],
    ['a value of 0', { criteria: 'assigned', value: 0 }],
    ['a value above 10', { criteria: 'assigned', value: 11 }],
    ['a value below -10', { criteria: 'assigned', value: -11 }],
    ['a fractional value', { criteria: 'assigned', value: 2.5 }],
    ['a value as text', { criteria: 'assigned', value: '4' }],
    ['no value', { criteria: 'assigned' }],
    ['a label rule without specifier', { criteria: 'label', value: 2 }],
    ['a state rule with an empty specifier', { criteria: 'state', value: -8, specifier: '' }],
    ['a type rule with a numeric specifier', { criteria: 'type', value: -2, specifier: 1 }],
    ['nested junk as specifier', { criteria: 'label', value: 2, specifier: { name: 'bug' } }],
  ])('drops a rule with %s', (_case, bad) => {
    expect(readPriorityRules([bad, mentioned])).toEqual([mentioned]);
  });

  it('leaves out a specifier on a criterion that has none, and unknown fields', () => {
    expect(
      readPriorityRules([{ criteria: 'mentioned', value: -10, specifier: 'x', note: 'y' }]),
    ).toEqual([{ criteria: 'mentioned', value: -10 }]);
  });
});
