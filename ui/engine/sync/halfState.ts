// What each provider's half of the sync carries from one sync to the next.

export interface HalfState {
  /**
   * The items on screen are to be built anew: a "refetch" asked for it. They stay on screen
   * until a sync of this half has rebuilt them.
   */
  rebuild: boolean;
  /** Items whose build failed: built again at the next sync whatever their time. */
  retry: Set<string>;
}

const create = (): HalfState => ({ rebuild: false, retry: new Set() });

export const halfStates = { github: create(), gitlab: create() };

export function requestRebuild(): void {
  halfStates.github.rebuild = true;
  halfStates.gitlab.rebuild = true;
}

/** Back to the state of a fresh page (tests only). */
export function resetHalfStates(): void {
  halfStates.github = create();
  halfStates.gitlab = create();
}
