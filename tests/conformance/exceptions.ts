// The one list of excused divergences: places where a reference is known to be wrong about
// what the provider sends. Each names the operation, the JSON pointers (array indices as
// "*"), the kind of divergence and why; nothing else is excused.
import { pointerPattern, type Divergence, type DivergenceKind, type Reference } from './divergence';

export interface Exception {
  reference: Reference;
  /** The operation as the report names it. */
  operation: string;
  /** JSON Pointers with "*" for any array index; one reason can cover several fields. */
  pointers: readonly string[];
  kind: DivergenceKind;
  reason: string;
  /** Only where the object holding the field passes this (the field's neighbours). */
  when?: (holder: Record<string, unknown>) => boolean;
}

const notifications = 'GET /notifications (activity/list-notifications-for-authenticated-user)';
const project = 'GET /projects/:id (Projects.show: ProjectSchema)';

// Highest access level of the signed-in user, from a project's `permissions`.
function accessLevel(projectAnswer: Record<string, unknown>): number {
  const permissions = projectAnswer.permissions as Record<string, unknown> | undefined;
  const levels = ['project_access', 'group_access'].map((key) => {
    const access = permissions?.[key] as { access_level?: unknown } | null | undefined;
    return typeof access?.access_level === 'number' ? access.access_level : 0;
  });
  return Math.max(...levels);
}
const maintainer = 40;

export const exceptions: readonly Exception[] = [
  {
    reference: 'GitHub OpenAPI',
    operation: notifications,
    pointers: ['/*/subject/url', '/*/subject/latest_comment_url'],
    kind: 'null',
    reason:
      'GitHub has no REST address for discussions, workflow runs (check suites) and Dependabot ' +
      'alert threads and sends null, although the thread schema says string.',
    when: (subject) =>
      ['Discussion', 'CheckSuite', 'RepositoryDependabotAlertsThread'].includes(
        String(subject.type),
      ),
  },
  {
    reference: 'gitbeaker',
    operation: 'GET /projects/:id/events (Events.all: EventSchema[])',
    pointers: ['/*/target_id', '/*/target_type', '/*/target_title'],
    kind: 'null',
    reason:
      'Events without a target (pushes, tag pushes, joins, project creation) carry null target ' +
      "fields in GitLab's Events API; gitbeaker types them as always present.",
    when: (event) =>
      event.target_id === null && event.target_type === null && event.target_title === null,
  },
  {
    reference: 'gitbeaker',
    operation: 'GET /projects/:id/issues/:iid (Issues.show: IssueSchema)',
    pointers: ['/due_date', '/discussion_locked'],
    kind: 'null',
    reason:
      'GitLab sends null for an issue without a due date and for one whose discussion was ' +
      'never locked or unlocked; gitbeaker types string and boolean.',
  },
  {
    reference: 'gitbeaker',
    operation: 'GET /projects/:id/issues/:iid (Issues.show: IssueSchema)',
    pointers: ['/task_status'],
    kind: 'missing',
    reason: 'GitLab exposes task_status only when the description has a task list (has_tasks).',
    when: (issue) => issue.has_tasks === false,
  },
  {
    reference: 'gitbeaker',
    operation: 'GET /projects/:id/labels (ProjectLabels.all: LabelSchema[])',
    pointers: ['/*/open_issues_count', '/*/closed_issues_count', '/*/open_merge_requests_count'],
    kind: 'missing',
    reason:
      "The counts come only with with_counts=true (gitbeaker's own overload adds them as " +
      'LabelCountSchema), but its LabelSchema repeats them as always present.',
  },
  {
    reference: 'gitbeaker',
    operation: 'GET /projects/:id/labels (ProjectLabels.all: LabelSchema[])',
    pointers: ['/*/priority'],
    kind: 'null',
    reason: 'GitLab sends null for a label without a priority; gitbeaker types number.',
  },
  {
    reference: 'gitbeaker',
    operation: 'GET /user (Users.showCurrentUser: ExpandedUserSchema)',
    pointers: ['/is_admin', '/note', '/namespace_id', '/created_by'],
    kind: 'missing',
    reason:
      'GitLab adds these (its UserWithAdmin entity) only when the signed-in user is an ' +
      'administrator; the demo user is not one.',
  },
  {
    reference: 'gitbeaker',
    operation: 'GET /user (Users.showCurrentUser: ExpandedUserSchema)',
    pointers: ['/private_profile'],
    kind: 'type',
    reason: 'GitLab sends private_profile as a boolean; gitbeaker types string | null.',
    when: (user) => typeof user.private_profile === 'boolean',
  },
  {
    reference: 'gitbeaker',
    operation: project,
    pointers: [
      '/import_url',
      '/import_type',
      '/import_error',
      '/runners_token',
      '/group_runners_enabled',
      '/ci_default_git_depth',
      '/ci_forward_deployment_enabled',
      '/ci_forward_deployment_rollback_allowed',
      '/ci_separated_caches',
      '/ci_allow_fork_pipelines_to_run_in_parent_project',
      '/ci_pipeline_variables_minimum_override_role',
      '/auto_devops_enabled',
      '/auto_devops_deploy_strategy',
      '/ci_restrict_pipeline_cancellation_role',
    ],
    kind: 'missing',
    reason:
      'GitLab shows these only to users who may administer the project (Maintainer and up); ' +
      'the demo user is a Developer.',
    when: (answer) => accessLevel(answer) < maintainer,
  },
  {
    reference: 'gitbeaker',
    operation: project,
    pointers: ['/repository_storage'],
    kind: 'missing',
    reason: 'GitLab shows the repository storage to instance administrators only.',
  },
  {
    reference: 'gitbeaker',
    operation: project,
    pointers: ['/owner'],
    kind: 'missing',
    reason: "A project in a group has no owner in GitLab's answer; only personal projects do.",
    when: (answer) => (answer.namespace as { kind?: unknown } | undefined)?.kind === 'group',
  },
  {
    reference: 'gitbeaker',
    operation: project,
    pointers: ['/license', '/license_url'],
    kind: 'missing',
    reason:
      "The license comes only with license=true (gitbeaker's own Projects.show overload for " +
      'it adds `license`), but its ProjectSchema has it always.',
  },
  {
    reference: 'gitbeaker',
    operation: project,
    pointers: [
      '/mirror_user_id',
      '/mirror_trigger_builds',
      '/only_mirror_protected_branches',
      '/mirror_overwrites_diverged_branches',
    ],
    kind: 'missing',
    reason: 'GitLab sends the pull-mirror settings only for a project that is a mirror.',
    when: (answer) => answer.mirror !== true,
  },
  {
    reference: 'gitbeaker',
    operation: project,
    pointers: ['/mirror', '/external_authorization_classification_label'],
    kind: 'missing',
    reason:
      'GitLab sends these only where its paid pull-mirroring and external-authorization ' +
      'features are licensed.',
  },
  {
    reference: 'gitbeaker',
    operation: project,
    pointers: ['/marked_for_deletion_on', '/issue_branch_template'],
    kind: 'null',
    reason:
      'null for a project not scheduled for deletion and for one without an issue branch ' +
      'template; gitbeaker types both as strings.',
  },
  {
    reference: 'gitbeaker',
    operation: project,
    pointers: ['/printing_merge_requests_link_enabled'],
    kind: 'missing',
    reason: "gitbeaker misspells the field: GitLab's is printing_merge_request_link_enabled.",
  },
  {
    reference: 'gitbeaker',
    operation: project,
    pointers: ['/permissions/project_access'],
    kind: 'null',
    reason:
      'GitLab sends null project_access to a user whose access comes from the group ' +
      '(group_access); gitbeaker types it as always present.',
    when: (permissions) =>
      typeof permissions.group_access === 'object' && permissions.group_access !== null,
  },
];

function holderOf(answer: unknown, pointer: string): Record<string, unknown> | undefined {
  const segments = pointer.split('/').slice(1, -1);
  let node: unknown = answer;
  for (const segment of segments) {
    if (typeof node !== 'object' || node === null) return undefined;
    node = (node as Record<string, unknown>)[segment.replaceAll('~1', '/').replaceAll('~0', '~')];
  }
  return typeof node === 'object' && node !== null ? (node as Record<string, unknown>) : undefined;
}

export function excuses(exception: Exception, divergence: Divergence): boolean {
  if (
    exception.reference !== divergence.reference ||
    exception.operation !== divergence.operation ||
    !exception.pointers.includes(pointerPattern(divergence.pointer)) ||
    exception.kind !== divergence.kind
  ) {
    return false;
  }
  if (!exception.when) return true;
  const holder = holderOf(divergence.answer, divergence.pointer);
  return holder !== undefined && exception.when(holder);
}

export interface Verdict {
  unexcused: Divergence[];
  excused: { divergence: Divergence; exception: Exception }[];
  /** Exceptions that excused nothing in this run. */
  unused: Exception[];
}

export function judge(
  divergences: readonly Divergence[],
  table: readonly Exception[] = exceptions,
): Verdict {
  const verdict: Verdict = { unexcused: [], excused: [], unused: [] };
  const used = new Set<Exception>();
  for (const divergence of divergences) {
    const exception = table.find((entry) => excuses(entry, divergence));
    if (!exception) {
      verdict.unexcused.push(divergence);
      continue;
    }
    used.add(exception);
    verdict.excused.push({ divergence, exception });
  }
  verdict.unused = table.filter((entry) => !used.has(entry));
  return verdict;
}
