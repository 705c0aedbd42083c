import type { PictureName } from '../widgets/icons/pictures';

export interface ItemIcon {
  picture: PictureName;
  /** null: the current text colour. */
  color: string | null;
}

const green = '#64B75D';
const purple = '#9C73EF';
const grey = '#7E858F';
const red = '#CC5449';

const icons: Readonly<Record<string, ItemIcon>> = {
  'open-issue': { picture: 'issue-open', color: green },
  issue: { picture: 'issue-open', color: green },
  'closed-issue': { picture: 'issue-closed', color: grey },
  'completed-issue': { picture: 'issue-completed', color: purple },
  'open-pr': { picture: 'pull-request', color: green },
  pr: { picture: 'pull-request', color: green },
  'draft-pr': { picture: 'pull-request-draft', color: grey },
  'merged-pr': { picture: 'merge', color: purple },
  'closed-pr': { picture: 'pull-request-closed', color: red },
  commit: { picture: 'commit', color: green },
  release: { picture: 'tag', color: green },
  'open-discussion': { picture: 'discussion', color: green },
  discussion: { picture: 'discussion', color: green },
  'answered-discussion': { picture: 'discussion', color: purple },
  'workflow-success': { picture: 'check', color: green },
  workflow: { picture: 'check', color: green },
  'workflow-fail': { picture: 'cross', color: red },
};

const unsupported: ItemIcon = { picture: 'alert-circle', color: null };

/** The item names its icon; a name we do not draw gets the exclamation in a circle. */
export function iconForName(name: unknown): ItemIcon {
  return (typeof name === 'string' && Object.hasOwn(icons, name) && icons[name]) || unsupported;
}

/** Every name with a picture of its own, aliases included. */
export const itemIconNames: readonly string[] = Object.keys(icons);
