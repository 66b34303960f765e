import { redirect } from '@sveltejs/kit';

// The app opens on the organiser's competitions.
export function load(): never {
  redirect(307, '/competitions');
}
