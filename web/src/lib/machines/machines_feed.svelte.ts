import { invoke, listen, whenListening, type CyranoStatus, type MachinesView } from '$lib/bridge';
import { isCyranoPayload, withHeard, type HeardDatagram } from './heard_datagrams';

// What the panel gives the host's machines session.
export interface SessionInputs {
  id: string;
  venuePistes: readonly string[];
  venueHallUrl: string;
  language: string;
}

// The machine bridge as the Machines page sees it: the listener's status, every datagram heard
// while the page is open, and the view of the host's machines session, which answers the
// machines for the competition while the page holds it open.
export class MachinesFeed {
  #status = $state<CyranoStatus | undefined>();
  #heard = $state<HeardDatagram[]>([]);
  #view = $state<MachinesView | undefined>();
  #serial = 0;

  get status(): CyranoStatus | undefined {
    return this.#status;
  }

  get heard(): readonly HeardDatagram[] {
    return this.#heard;
  }

  get view(): MachinesView | undefined {
    return this.#view;
  }

  // Subscribes, then asks for the status and opens the session: events sent before the
  // subscription are lost. Returns the stop, which closes the session. Every failure is silent:
  // without a status the set-up section stays hidden, without a session no machine is answered.
  start(inputs: SessionInputs): () => void {
    let stopped = false;
    let handle: number | undefined;
    const unlistenHeard = listen('cyrano', (payload) => {
      if (!isCyranoPayload(payload)) return;
      this.#serial += 1;
      this.#heard = withHeard(this.#heard, { serial: this.#serial, ...payload, at: new Date() });
    });
    const unlistenState = listen('machines_state', (payload) => {
      if (handle !== undefined && payload.handle === handle) this.#view = payload;
    });
    void (async () => {
      await whenListening();
      try {
        const status = await invoke('cyrano_status');
        if (!stopped) this.#status = status;
      } catch {
        // The set-up section stays hidden; the machines can still be heard.
      }
      try {
        const opened = await invoke('machines_open', {
          id: inputs.id,
          venuePistes: [...inputs.venuePistes],
          venueHallUrl: inputs.venueHallUrl,
          language: inputs.language,
        });
        if (stopped) {
          close(opened.handle);
          return;
        }
        handle = opened.handle;
        this.#view = opened;
      } catch {
        // No session: the machines are listed as heard, and nobody answers them.
      }
    })();
    return () => {
      stopped = true;
      unlistenHeard();
      unlistenState();
      if (handle !== undefined) close(handle);
      this.#view = undefined;
    };
  }
}

function close(handle: number): void {
  invoke('machines_close', { handle }).catch(() => {
    // A session the host no longer knows is closed already.
  });
}
