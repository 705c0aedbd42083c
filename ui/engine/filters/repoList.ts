import type { NotificationItem, Provider, RepoFilter } from '../types';
import { firstByKey, remembered } from './personList';

/** Repositories of one owner, as the sidebar draws them. */
export interface OwnerGroup {
  name: string;
  avatar?: string;
  number: number;
  /** Highest number first. */
  repos: RepoFilter[];
  /** Any repository of the owner is active. */
  active: boolean;
  /** Every repository of the owner is muted. */
  muted: boolean;
  from: Provider;
}

function splitNamespace(namespace: string): { ownerName: string; name: string } {
  const slash = namespace.indexOf('/');
  return slash < 0
    ? { ownerName: namespace, name: '' }
    : { ownerName: namespace.slice(0, slash), name: namespace.slice(slash + 1) };
}

/**
 * The repository list of the items not done, in the order of their last item, with flags
 * from the stored list, which also keeps muted and inactive repositories without items.
 */
export function buildRepoList(
  items: readonly NotificationItem[],
  stored: readonly RepoFilter[],
): RepoFilter[] {
  const saved = firstByKey(stored, (entry) => entry.id);
  // Each item moves its repository to the end of the list; `touched` keeps that order.
  const counted = new Map<number, { entry: RepoFilter; touched: number }>();
  let touches = 0;
  for (const item of items) {
    if (item.status === 'done') continue;
    const { id } = item.repository;
    const known = counted.get(id);
    if (known) {
      known.entry.number += 1;
      known.touched = touches++;
      continue;
    }
    const flags = saved.get(id);
    const entry: RepoFilter = {
      id,
      ...splitNamespace(item.repository.namespace),
      number: 1,
      active: flags?.active ?? true,
      muted: flags?.muted ?? false,
      from: item.from,
    };
    if (item.ownerAvatar !== undefined) entry.ownerAvatar = item.ownerAvatar;
    counted.set(id, { entry, touched: touches++ });
  }
  const list = [...counted.values()]
    .sort((a, b) => a.touched - b.touched)
    .map(({ entry }) => entry);
  const listed = new Set(counted.keys());
  for (const entry of stored) {
    if (remembered(entry) && !listed.has(entry.id)) {
      listed.add(entry.id);
      list.push({ ...entry, number: 0 });
    }
  }
  return list;
}

const byNumber = <T extends { number: number }>(a: T, b: T) => b.number - a.number;

/** The visible repositories grouped by owner, groups and their repositories highest first. */
export function ownerGroups(visible: readonly RepoFilter[]): OwnerGroup[] {
  const groups: OwnerGroup[] = [];
  for (const repo of visible) {
    const group = groups.find((candidate) => candidate.name === repo.ownerName);
    if (group) {
      group.repos.push(repo);
      continue;
    }
    const created: OwnerGroup = {
      name: repo.ownerName,
      number: 0,
      repos: [repo],
      active: false,
      muted: false,
      from: repo.from,
    };
    if (repo.ownerAvatar !== undefined) created.avatar = repo.ownerAvatar;
    groups.push(created);
  }
  for (const group of groups) {
    group.number = group.repos.reduce((sum, repo) => sum + repo.number, 0);
    group.active = group.repos.some((repo) => repo.active);
    group.muted = group.repos.every((repo) => repo.muted);
    group.repos.sort(byNumber);
  }
  return groups.sort(byNumber);
}
