// The public addresses of a venue's hall screens, on the online service's live pages. They exist
// only for a signed-in organiser: the live pages show what the account publishes.

import type { Screen } from './records';

/** `?pistes=1%2C2&mirror=1&kiosk=1`, written as the services write a form; empty without parameters. */
export function screenQuery(screen: Pick<Screen, 'pistes' | 'mirror'>, kiosk: boolean): string {
  const query = new URLSearchParams();
  if (screen.pistes.length > 0) query.set('pistes', screen.pistes.join(','));
  if (screen.mirror === true) query.set('mirror', '1');
  if (kiosk) query.set('kiosk', '1');
  const text = query.toString();
  return text === '' ? '' : `?${text}`;
}

export interface HallSetting {
  // The online service's origin, or null to use the page's own.
  base: string | null;
  origin: string;
  signedIn: boolean;
  slug: string;
  // The translator's language path for the service's public pages.
  localised: (path: string) => string;
}

/** The address of the venue's all-pistes page, or null when there is none to show. */
export function hallAddress(hall: HallSetting): string | null {
  if (!hall.signedIn || hall.slug === '') return null;
  return `${hall.base ?? hall.origin}${hall.localised(`/live/venue/${encodeURIComponent(hall.slug)}/pistes`)}`;
}
