import { describe, expect, it } from 'vitest';
import { createDefaultPriorityRules, criterionLabels, defaultPriorityRules } from './criteria';

describe('default rules', () => {
  it('are the six rules, each naming a known criterion', () => {
    expect(defaultPriorityRules.map((rule) => [rule.criteria, rule.value, rule.specifier])).toEqual(
      [
        ['mentioned', 6, undefined],
        ['assigned', 4, undefined],
        ['review-request', 3, undefined],
        ['label', 2, 'bug'],
        ['type', -2, 'commit'],
        ['state', -8, 'closed'],
      ],
    );
    for (const rule of defaultPriorityRules) expect(criterionLabels[rule.criteria]).toBeTruthy();
  });

  it('hand out copies that cannot change the defaults', () => {
    const copy = createDefaultPriorityRules();
    copy[0]!.value = 1;
    copy.pop();
    expect(defaultPriorityRules[0]!.value).toBe(6);
    expect(createDefaultPriorityRules()).toHaveLength(6);
    expect(() => {
      (defaultPriorityRules[0] as { value: number }).value = 1;
    }).toThrow();
  });
});
