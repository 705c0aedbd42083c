// A profile folder per launch: the app keeps its web storage and window-state.json there.
import fs from 'node:fs';
import path from 'node:path';
import { scratchFolder } from './environment.mjs';

export function createProfile(windowState) {
  const profile = fs.mkdtempSync(path.join(scratchFolder, 'profile-'));
  if (windowState) {
    fs.writeFileSync(path.join(profile, 'window-state.json'), JSON.stringify(windowState));
  }
  return profile;
}

export function readWindowState(profile) {
  return JSON.parse(fs.readFileSync(path.join(profile, 'window-state.json'), 'utf8'));
}
