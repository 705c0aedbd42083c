import { dev } from '$app/environment';
import { error } from '@sveltejs/kit';

// Development only: never pre-rendered, and missing from production builds.
export const prerender = false;

export function load(): void {
  if (!dev) error(404, 'Not found');
}
