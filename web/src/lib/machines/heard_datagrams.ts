// What the host hands over for every datagram heard, checked before the page believes it.

export interface HeardDatagram {
  // Counts up for each datagram, so that two equal texts still have their own row.
  serial: number;
  piste: string;
  text: string;
  at: Date;
}

export function isCyranoPayload(payload: unknown): payload is { piste: string; text: string } {
  if (typeof payload !== 'object' || payload === null) return false;
  const { piste, text } = payload as Record<string, unknown>;
  return typeof piste === 'string' && typeof text === 'string';
}

// A machine reports several times a second while a bout runs, and the page stays open all day:
// only the latest datagrams are kept, newest first.
export const heardLimit = 200;

export function withHeard(heard: readonly HeardDatagram[], latest: HeardDatagram): HeardDatagram[] {
  return [latest, ...heard.slice(0, heardLimit - 1)];
}
