// GitHub App bot accounts ("name[bot]", type "Bot") as GitHub writes them, which neither
// description shows by example: the profile page is the app's page under /apps/ and the
// avatar is the app's, under /in/ on the avatar host (a person's is under /u/). The
// simulator stands in for the avatar host at BASE/avatars.
import { childPointer, describeValue, type Problem } from './divergence';

export interface BotLayout {
  api: URL;
  web: URL;
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

function checkBot(account: Record<string, unknown>, layout: BotLayout, at: string): Problem[] {
  const login = String(account.login);
  const slug = login.slice(0, -'[bot]'.length);
  const problems: Problem[] = [];
  const webBase = layout.web.href.replace(/\/$/, '');
  const expectedPage = `${webBase}/apps/${slug}`;
  if (typeof account.html_url === 'string' && account.html_url !== expectedPage) {
    problems.push({
      pointer: childPointer(at, 'html_url'),
      kind: 'value',
      message: `${describeValue(account.html_url)} is not the app's page ${expectedPage}`,
    });
  }
  if (typeof account.avatar_url === 'string') {
    const avatar = new URL(account.avatar_url, layout.api);
    const avatars = new URL('avatars/', layout.api).pathname;
    if (!new RegExp(`^${avatars}in/\\d+$`).test(avatar.pathname)) {
      problems.push({
        pointer: childPointer(at, 'avatar_url'),
        kind: 'value',
        message: `${describeValue(account.avatar_url)} is not an app's avatar (${avatars}in/{app id})`,
      });
    }
  }
  return problems;
}

/** Every bot account anywhere in an answer. */
export function checkBotAccounts(value: unknown, layout: BotLayout, at = ''): Problem[] {
  if (Array.isArray(value)) {
    return value.flatMap((entry, index) =>
      checkBotAccounts(entry, layout, childPointer(at, index)),
    );
  }
  if (!isRecord(value)) return [];
  const own =
    value.type === 'Bot' && typeof value.login === 'string' && value.login.endsWith('[bot]')
      ? checkBot(value, layout, at)
      : [];
  return [
    ...own,
    ...Object.entries(value).flatMap(([key, entry]) =>
      checkBotAccounts(entry, layout, childPointer(at, key)),
    ),
  ];
}
