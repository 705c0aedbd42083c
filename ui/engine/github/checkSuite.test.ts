import { describe, expect, it } from 'vitest';
import { parseWorkflowRun, workflowIcon } from './checkSuite';

describe('parseWorkflowRun', () => {
  it.each([
    ['a one-word name', 'CI workflow run failed for main branch', ['CI', 'failed', 'main']],
    [
      'a multi-word name',
      'Build and test workflow run succeeded for feature/login branch',
      ['Build and test', 'succeeded', 'feature/login'],
    ],
    [
      'a name that itself says workflow run',
      'Nightly workflow run workflow run cancelled for dev branch',
      ['Nightly workflow run', 'cancelled', 'dev'],
    ],
    [
      'an unexpected wording, read by word positions',
      'Deploy run is done now',
      ['Deploy', 'done', 'done'],
    ],
  ])('reads %s', (_case, title, [name, outcome, branch]) => {
    expect(parseWorkflowRun(title)).toEqual({ name, outcome, branch });
  });

  it.each([
    ['CI workflow run succeeded for main branch', 'workflow-success'],
    ['CI workflow run failed for main branch', 'workflow-fail'],
    ['CI workflow run cancelled for main branch', 'closed-issue'],
  ])('draws %j with %s', (title, icon) => {
    expect(workflowIcon(title)).toBe(icon);
  });
});
