import type { ItemPriority, NotificationItem, PriorityRule } from '../types';
import { criterionLabels } from './criteria';
import { humanizeSpecifier } from './humanizeSpecifier';
import type { PriorityFacts } from './priorityFacts';

type RatedItem = Pick<NotificationItem, 'type' | 'labels'>;

function ruleHolds(rule: PriorityRule, item: RatedItem, facts: PriorityFacts): boolean {
  switch (rule.criteria) {
    case 'assigned':
      return facts.assigned;
    case 'mentioned':
      return facts.mentioned;
    case 'review-request':
      return facts.reviewRequested;
    case 'type':
      return item.type === rule.specifier;
    case 'state':
      return facts.state !== undefined && facts.state === rule.specifier;
    case 'label':
      return (item.labels ?? []).some((label) => label.name === rule.specifier);
    case 'many-comments':
      return facts.manyComments;
    case 'many-reactions':
      return facts.manyReactions;
    default:
      return false;
  }
}

/** A rule in words, as the priority tag and the rule list show it. */
export function ruleText(rule: PriorityRule): string {
  const label = criterionLabels[rule.criteria] ?? '';
  const withSpecifier =
    rule.specifier === undefined ? label : `${label} "${humanizeSpecifier(rule.specifier)}"`;
  return withSpecifier.replace('...', '');
}

/** The priority the rules give an item, or nothing when none holds or they cancel out. */
export function priorityFor(
  rules: readonly PriorityRule[],
  item: RatedItem,
  facts: PriorityFacts,
): ItemPriority | undefined {
  const entries = rules.map((rule) => ({
    rule,
    contribution: ruleHolds(rule, item, facts) ? rule.value : 0,
  }));
  const sum = entries.reduce((total, entry) => total + entry.contribution, 0);
  if (sum === 0) return undefined;

  // Later entries win ties, hence >= and <=.
  let picked = entries[0]!;
  for (const entry of entries) {
    const weighsMore =
      sum > 0
        ? entry.contribution >= picked.contribution
        : entry.contribution <= picked.contribution;
    if (weighsMore) picked = entry;
  }
  return { label: ruleText(picked.rule), value: sum };
}

/** The item with the priority the rules give it, or without priority when it gets none. */
export function evaluatePriority<T extends NotificationItem>(
  item: T,
  facts: PriorityFacts,
  rules: readonly PriorityRule[],
): T {
  const priority = priorityFor(rules, item, facts);
  if (priority) return { ...item, priority };
  if (item.priority === undefined) return item;
  const withoutPriority = { ...item };
  delete withoutPriority.priority;
  return withoutPriority;
}
