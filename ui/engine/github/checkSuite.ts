export interface WorkflowRun {
  name: string;
  outcome: string;
  branch: string;
}

// GitHub words these titles "<name> workflow run <outcome> for <branch> branch"; branch
// names cannot hold spaces, but workflow names often do.
const titlePattern = /^(.+) workflow run (\S+) for (\S+) branch$/;

/** Name, outcome and branch of a workflow run, read from its notification title. */
export function parseWorkflowRun(title: string): WorkflowRun {
  const match = titlePattern.exec(title);
  if (match) return { name: match[1]!, outcome: match[2]!, branch: match[3]! };
  const words = title.split(' ');
  return {
    name: words[0] ?? '',
    outcome: words[3] ?? '',
    branch: words[words.length - 2] ?? '',
  };
}

export function workflowIcon(title: string): string {
  if (title.includes('succeeded')) return 'workflow-success';
  if (title.includes('failed')) return 'workflow-fail';
  return 'closed-issue';
}
