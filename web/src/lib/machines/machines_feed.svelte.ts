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
  // The session of a run that has stopped, kept for a moment so that the run that follows (the
  // competition changed) takes its machines over instead of starting with none.
  #leaving: number | undefined;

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
    const replacing = this.#leaving;
    this.#leaving = undefined;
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
          ...(replacing === undefined ? {} : { replacing }),
        });
        if (stopped) {
          close(opened.handle);
          return;
        }
        handle = opened.handle;
        this.#view = opened;
      } catch {
        // No session: the machines are listed as heard, and nobody answers them.
        if (replacing !== undefined) close(replacing);
      }
    })();
    return () => {
      stopped = true;
      unlistenHeard();
      unlistenState();
      if (handle === undefined) return;
      // Closed unless a run starts at once (the same update of the page) and takes it over.
      const leaving = handle;
      this.#leaving = leaving;
      queueMicrotask(() => {
        if (this.#leaving !== leaving) return;
        this.#leaving = undefined;
        close(leaving);
      });
    };
  }
}

function close(handle: number): void {
  invoke('machines_close', { handle }).catch(() => {
    // A session the host no longer knows is closed already.
  });
}
