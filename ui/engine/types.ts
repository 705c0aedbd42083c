// Records shared by the engine, the dashboard and the accounts code.

export type Provider = 'github' | 'gitlab';

export type ItemStatus = 'unread' | 'read' | 'pinned' | 'done';

export type ItemType = 'pr' | 'issue' | 'commit' | 'release' | 'discussion' | 'workflow';

/** Actions a user applies to an item; also the payload of "notification-toggle:" events. */
export type ItemAction = 'read' | 'unread' | 'pinned' | 'done' | 'muted';

export interface RepositoryRef {
  id: number;
  url: string;
  /** Owner login and repository name joined by "/". */
  namespace: string;
  /** Host of the provider's web site. */
  domain: string;
  /** GitLab only: the project path with every "/" written as "%2F". */
  encoded?: string;
}

export interface PersonRef {
  login: string;
  avatar?: string;
  /** GitHub only. */
  bot?: boolean;
  /** GitLab only: display name. */
  name?: string;
}

export interface ItemLabel {
  name: string;
  /** Six hex digits without "#", a value beginning with "#", or "auto". */
  color: string;
}

export interface ItemPriority {
  label: string;
  value: number;
}

/** What an item showed before its latest change; GitHub keeps the whole saved record. */
export interface PreviousActivity {
  author?: PersonRef;
  description: string;
  id?: string;
  status?: ItemStatus;
  muted?: boolean;
  time?: string;
  previously?: PreviousActivity;
}

export interface NotificationItem {
  id: string;
  from: Provider;
  status: ItemStatus;
  muted: boolean;
  /** ISO-8601 timestamp. */
  time: string;
  title: string;
  type: ItemType;
  repository: RepositoryRef;
  /** GitHub only. */
  ownerAvatar?: string;
  author?: PersonRef;
  creator?: PersonRef;
  /** One line in the description markup ("*" bold, "_" italic). */
  description: string;
  icon: string;
  opened?: boolean;
  number?: number;
  labels?: ItemLabel[];
  url?: string;
  previously?: PreviousActivity;
  /** GitLab only. */
  notInvolved?: boolean;
  priority?: ItemPriority;
}

export type SavedNotification = Pick<
  NotificationItem,
  'id' | 'description' | 'author' | 'status' | 'muted' | 'time' | 'previously'
>;

export type PriorityCriterion =
  | 'assigned'
  | 'mentioned'
  | 'review-request'
  | 'type'
  | 'state'
  | 'label'
  | 'many-comments'
  | 'many-reactions';

export interface PriorityRule {
  criteria: PriorityCriterion;
  /** -10..10, never 0. */
  value: number;
  /** Only for "label", "state" and "type". */
  specifier?: string;
}

export interface TypeFilter {
  name: string;
  type: ItemType;
  active: boolean;
  number: number;
}

export interface PersonFilter {
  login: string;
  /** Empty text when the person has no avatar. */
  avatar: string;
  number: number;
  bot?: boolean;
  active: boolean;
  muted: boolean;
  from: Provider;
}

export interface RepoFilter {
  id: number;
  name: string;
  ownerName: string;
  ownerAvatar?: string;
  number: number;
  active: boolean;
  muted: boolean;
  from: Provider;
}

export interface PatEntry {
  /** Login of the user or organisation owning the private repositories. */
  owner: string;
  token: string;
}

export interface GitlabRepoEntry {
  /** The project's web URL. */
  url: string;
  /** GitLab project id. */
  id: number;
}

export type ThemeSetting = 'System' | 'Light' | 'Dark';

export type ResolvedTheme = 'light' | 'dark';

export type ProviderView = 'github' | 'gitlab' | 'both';

export type ViewMode = 'List' | 'Kanban' | 'Kanban (vertical)';

export type NotificationNumber = 25 | 50 | 75 | 100;

export interface Settings {
  theme: ThemeSetting;
  activateNotifications: boolean;
  readWhenOpenInBrowser: boolean;
  notificationNumber: NotificationNumber;
  sidebarHidden: boolean;
  showOnlyOpen: boolean;
  pats: PatEntry[];
  prioritySorting: boolean;
  showPriority: boolean;
  providerView: ProviderView;
  applyFiltersForDone: boolean;
  viewMode: ViewMode;
  activeTray: boolean;
  gitlabRepos: GitlabRepoEntry[];
  gitlabOnlyInvolved: boolean;
  markClosedAsDone: boolean;
  /** Desktop only: the shell starts the app at login (label "Start Notewell at login"). */
  startAtLogin: boolean;
}

export interface AccountUser {
  name: string | null;
  /** GitHub login or GitLab username. */
  login: string;
  avatar: string;
}

export interface SessionRecord {
  githubUser: AccountUser | null;
  githubAccessToken: string | null;
  gitlabUser: AccountUser | null;
  gitlabAccessToken: string | null;
}

/** Page data `session`: null while signed out of both providers. */
export type Session = SessionRecord | null;
