import type { ColumnTitle } from '$engine/sync/displayedItems';
import type { PictureName } from '../widgets/icons/pictures';

export interface ColumnDefinition {
  title: ColumnTitle;
  icon: PictureName;
  placeholder: string;
  /** What the column's "All" button makes its items, when it has one. */
  markAll?: 'read' | 'done';
}

/** The three columns, in the order they are shown. */
export const columnDefinitions: readonly ColumnDefinition[] = [
  {
    title: 'Pinned',
    icon: 'pin',
    placeholder: 'Click on the pin icon to mark a notification as pinned.',
  },
  {
    title: 'Unread',
    icon: 'envelope',
    placeholder: 'New and unread notifications will appear here.',
    markAll: 'read',
  },
  {
    title: 'Read',
    icon: 'check',
    placeholder: 'Click on the check icon to mark a notification as read.',
    markAll: 'done',
  },
];
