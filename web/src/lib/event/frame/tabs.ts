// Which tab the event page shows: the address's hash at start, the organiser's choice after.

import type { FramePart } from '../event_contract';

// The tab an address hash reopens. In-page links (a tableau's table anchors, a round's ranking)
// carry their stage in their own spelling, so a reload lands on the stage they belong to.
export function tabOfHash(hash: string): string | null {
  const text = decodeURIComponentSafe(hash.startsWith('#') ? hash.slice(1) : hash);
  if (text === '') return null;
  const numberedTable = /^de-(\d+)-/.exec(text);
  if (numberedTable) return `elimination-${numberedTable[1]}`;
  if (text.startsWith('de-')) return 'elimination';
  if (text === 'ranking') return 'pools';
  const numberedRanking = /^ranking-(\d+)$/.exec(text);
  if (numberedRanking) return `pools-${numberedRanking[1]}`;
  return text;
}

function decodeURIComponentSafe(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

// The chosen tab when the frame lists it, else the frame's default, else the entries.
export function activeTab(chosen: string | null, frame: Pick<FramePart, 'tabs' | 'defaultTab'> | null): string {
  const listed = (id: string | null) => id !== null && (frame?.tabs.some((tab) => tab.id === id) ?? false);
  if (listed(chosen)) return chosen as string;
  if (frame && listed(frame.defaultTab)) return frame.defaultTab;
  return 'entries';
}
