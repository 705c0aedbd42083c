import { config } from '../config';
import type { GithubSyncInputs } from '../github/buildContext';
import { currentSession } from '../session';
import { storage } from '../storage';
import { storageKeys } from '../storageKeys';
import { read, settings } from '../stores';
import type {
  NotificationItem,
  PersonFilter,
  PriorityRule,
  RepoFilter,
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

function storedList<T>(key: string): T[] {
  const stored = storage.get<unknown>(key);
  return Array.isArray(stored) ? (stored as T[]) : [];
}

export function storedItems(key: string): SavedNotification[] {
  return storedList<SavedNotification>(key);
}

/** The person and repository lists as stored, which the mute test reads. */
export function storedMuteLists(): MuteLists {
  return {
    persons: storedList<PersonFilter>(storageKeys.watchedPersons),
    repos: storedList<RepoFilter>(storageKeys.watchedRepos),
  };
}

export function storedPriorityRules(): PriorityRule[] {
  return storedList<PriorityRule>(storageKeys.priorities);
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
  const priorityRules = storedPriorityRules();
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
}

/** What one provider's half of a sync gives the loop. */
export interface HalfResult {
  /** Items with new activity, for the native notification. */
  candidates: NotificationItem[];
  /** What went wrong, in words for the sync indicator. */
  failure?: string;
}
