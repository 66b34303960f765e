// What the event page's status line says: the first case that applies, in this order, since a
// failed write outweighs everything and "saving" outweighs what the last exchange said.

export interface StatusFacts {
  ready: boolean;
  writeFailed: boolean;
  inFlight: number;
  signedIn: boolean;
  lastSyncOk: boolean;
  waiting: number;
  refused: number;
}

export type StatusCase = 'opening' | 'write_failed' | 'saving' | 'quiet' | 'refused' | 'saved' | 'offline';

export function statusCase(facts: StatusFacts): StatusCase {
  if (!facts.ready) return 'opening';
  if (facts.writeFailed) return 'write_failed';
  if (facts.inFlight > 0) return 'saving';
  if (!facts.signedIn) return 'quiet';
  if (facts.refused > 0 && facts.lastSyncOk) return 'refused';
  if (facts.lastSyncOk && facts.waiting === 0) return 'saved';
  return 'offline';
}

// Highlighted whenever something typed here is not safely online. Signed out nothing is meant to
// go online, so entries the device keeps to itself are no cause for alarm; a failed write still is.
export function isUnsent(facts: StatusFacts): boolean {
  if (facts.writeFailed) return true;
  if (!facts.signedIn) return false;
  return !facts.lastSyncOk || facts.waiting > 0 || facts.refused > 0;
}
