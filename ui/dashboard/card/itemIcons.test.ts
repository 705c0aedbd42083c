import { describe, expect, it } from 'vitest';
import { iconForName } from './itemIcons';

describe('iconForName', () => {
  it.each([
    ['open-issue', 'issue-open', '#64B75D'],
    ['closed-issue', 'issue-closed', '#7E858F'],
    ['completed-issue', 'issue-completed', '#9C73EF'],
    ['open-pr', 'pull-request', '#64B75D'],
    ['draft-pr', 'pull-request-draft', '#7E858F'],
    ['merged-pr', 'merge', '#9C73EF'],
    ['closed-pr', 'pull-request-closed', '#CC5449'],
    ['commit', 'commit', '#64B75D'],
    ['release', 'tag', '#64B75D'],
    ['open-discussion', 'discussion', '#64B75D'],
    ['answered-discussion', 'discussion', '#9C73EF'],
    ['workflow-success', 'check', '#64B75D'],
    ['workflow-fail', 'cross', '#CC5449'],
  ])('%s draws %s in %s', (name, picture, color) => {
    expect(iconForName(name)).toEqual({ picture, color });
  });

  it.each([
    ['issue', 'open-issue'],
    ['pr', 'open-pr'],
    ['discussion', 'open-discussion'],
    ['workflow', 'workflow-success'],
  ])('the alias %s draws as %s', (alias, name) => {
    expect(iconForName(alias)).toEqual(iconForName(name));
  });

  it.each(['unsupported', 'skipped-workflow', '', 'toString', undefined, 42])(
    'draws %j as the exclamation in the text colour',
    (name) => {
      expect(iconForName(name)).toEqual({ picture: 'alert-circle', color: null });
    },
  );
});
