import { config } from '../config';
import type { GithubSyncInputs } from '../github/buildContext';
import { currentSession } from '../session';
import { storage } from '../storage';
import { storageKeys } from '../storageKeys';
import { read, settings } from '../stores';
import { readPersonFilters, readRepoFilters } from '../filters/storedFilterLists';
import { readPriorityRules } from '../priority/readPriorityRules';
import { readSavedNotifications } from '../savedNotifications';
import type {
  NotificationItem,
  PriorityRule,
  RepositoryRef,
  SavedNotification,
  Settings,
} from '../types';
import { gitlabProject } from './gitlabProjects';
import type { MuteLists } from './statusRules';

export const savedItemsKeys = {
  github: storageKeys.githubNotifications,
  gitlab: storageKeys.gitlabNotifications,
} as const;

/** The stored records of one provider's items; malformed entries are passed over. */
export function storedItems(key: string): SavedNotification[] {
  return readSavedNotifications(storage.get<unknown>(key));
}

/** The person and repository lists as stored, which the mute test reads. */
export function storedMuteLists(): MuteLists {
  return {
    persons: readPersonFilters(storage.get<unknown>(storageKeys.watchedPersons)),
    repos: readRepoFilters(storage.get<unknown>(storageKeys.watchedRepos)),
  };
}

export interface GitlabSyncInputs {
  /** The signed-in GitLab user's username. */
  me: string;
  projects: RepositoryRef[];
  priorityRules: readonly PriorityRule[];
}

/** Everything one sync reads from settings, session and storage, read once at its start. */
export interface SyncInputs {
  settings: Readonly<Settings>;
  muteLists: MuteLists;
  /** Absent when no GitHub user is signed in. */
  github: GithubSyncInputs | undefined;
  /** Absent when no GitLab user is signed in or no project is watched. */
  gitlab: GitlabSyncInputs | undefined;
}

function watchedProjects(current: Readonly<Settings>): RepositoryRef[] {
  return current.gitlabRepos.flatMap((entry) => {
    try {
      return [gitlabProject(entry)];
    } catch {
      // An address that does not parse watches nothing.
      return [];
    }
  });
}

export function gatherSyncInputs(): SyncInputs {
  const session = currentSession();
  const current = read(settings);
  const priorityRules = readPriorityRules(storage.get<unknown>(storageKeys.priorities));
  const githubViewer = session?.githubUser?.login;
  const gitlabMe = session?.gitlabUser?.login;
  const projects = watchedProjects(current);
  return {
    settings: current,
    muteLists: storedMuteLists(),
    github:
      githubViewer === undefined
        ? undefined
        : {
            viewer: githubViewer,
            priorityRules,
            pats: current.pats,
            webUrl: config('GITHUB_WEB_URL'),
          },
    gitlab:
      gitlabMe === undefined || projects.length === 0
        ? undefined
        : { me: gitlabMe, projects, priorityRules },
  };
}

/** Whether the sync that asks may still write its results; a "refetch" supersedes it. */
export interface SyncRun {
  isCurrent(): boolean;
  /** Takes a half's write to its item store, to be made later; absent: made at once. */
  hold?(write: () => void): void;
}

/** Makes a half's write to its item store, or hands it to the run that holds writes. */
export function publish(run: SyncRun, write: () => void): void {
  if (run.hold) run.hold(write);
  else write();
}

/** What one provider's half of a sync gives the loop. */
export interface HalfResult {
  /** Items with new activity, for the native notification. */
  candidates: NotificationItem[];
  /** What went wrong, in words for the sync indicator. */
  failure?: string;
}
