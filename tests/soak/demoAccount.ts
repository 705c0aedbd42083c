// The simulator's demo account, read from the header the simulator itself is built with, so
// that the soak signs in with exactly the credentials and projects the simulator knows.
import { readFileSync } from 'node:fs';
import path from 'node:path';

export interface DemoAccount {
  githubToken: string;
  gitlabAccessToken: string;
  gitlabRefreshToken: string;
  gitlabPat: string;
  /** Paths and ids of the watched GitLab projects. */
  gitlabProjects: { path: string; id: number }[];
}

function constant(header: string, name: string): string {
  const match = new RegExp(`${name}\\s*=\\s*((?:"[^"]*"\\s*)+);`).exec(header);
  if (!match?.[1]) throw new Error(`demo_account.hpp: ${name} not found`);
  // Adjacent literals ("a" "b") are one string in C++.
  return [...match[1].matchAll(/"([^"]*)"/g)].map((part) => part[1]).join('');
}

function projects(header: string): { path: string; id: number }[] {
  const list = /kGitlabProjects\{\{([\s\S]*?)\}\};/.exec(header)?.[1] ?? '';
  const found = [...list.matchAll(/\{"([^"]+)",\s*(\d+)\}/g)].map((entry) => ({
    path: entry[1] ?? '',
    id: Number(entry[2]),
  }));
  if (found.length === 0) throw new Error('demo_account.hpp: kGitlabProjects not found');
  return found;
}

export function readDemoAccount(repo: string): DemoAccount {
  const header = readFileSync(path.join(repo, 'sim/include/notewell_sim/demo_account.hpp'), 'utf8');
  return {
    githubToken: constant(header, 'kGithubToken'),
    gitlabAccessToken: constant(header, 'kGitlabAccessToken'),
    gitlabRefreshToken: constant(header, 'kGitlabRefreshToken'),
    gitlabPat: constant(header, 'kGitlabPat'),
    gitlabProjects: projects(header),
  };
}

/** The watched projects as the settings list them, at the simulator's address. */
export function gitlabRepos(account: DemoAccount, base: string): { url: string; id: number }[] {
  return account.gitlabProjects.map((project) => ({
    url: `${base}/${project.path}`,
    id: project.id,
  }));
}
