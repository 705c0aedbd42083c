import type { ThemeSetting } from '$engine/types';
import type { MenuEntry } from '../popover';

/** What one panel of the widget gallery plays with. */
export class GalleryState {
  switchOn = $state(true);
  switchOff = $state(false);
  themeSetting = $state<ThemeSetting>('System');
  notificationNumber = $state<number | null>(50);
  emptyChoice = $state<string | null>(null);
  text = $state('Notewell');
  search = $state('');
  owner = $state('');
  shrinked = $state(false);
  folded = $state(true);
  dialogOpen = $state(false);
  smallDialogOpen = $state(false);
  events = $state<string[]>([]);
  menu: MenuEntry[] = $state([
    { text: 'Mark all as read', onClick: () => this.record('menu: mark all as read') },
    {
      text: 'Show bots',
      active: true,
      onToggle: (active) => this.record(`menu: show bots ${active}`),
    },
    { text: 'Mute bots', active: false, onToggle: (a) => this.record(`menu: mute bots ${a}`) },
    { text: 'Disabled entry', disabled: true, onClick: () => this.record('never') },
    { text: 'Plain text entry' },
  ]);

  record(event: string): void {
    this.events = [event, ...this.events].slice(0, 4);
  }
}
