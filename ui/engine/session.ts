import type { Session } from '$engine/types';

// The page data `session` of the route on screen. The root layout's load function is the
// only writer; the provider clients read it at call time, so a request started after a
// sign-in or sign-out uses the new tokens.
let current: Session = null;

export function currentSession(): Session {
  return current;
}

export function setCurrentSession(session: Session): void {
  current = session;
}
