import { invoke, listen, whenListening, type CyranoStatus } from '$lib/bridge';
import { isCyranoPayload, withHeard, type HeardDatagram } from './heard_datagrams';

// The machine bridge as the Machines page sees it: the listener's status and every datagram
// heard while the page is open.
export class MachinesFeed {
  #status = $state<CyranoStatus | undefined>();
  #heard = $state<HeardDatagram[]>([]);
  #serial = 0;

  get status(): CyranoStatus | undefined {
    return this.#status;
  }

  get heard(): readonly HeardDatagram[] {
    return this.#heard;
  }

  // Subscribes, then asks for the status: events sent before the subscription are lost, and
  // the status tells the organiser the page is ready for the machines. Returns the stop.
  start(): () => void {
    let stopped = false;
    const unlisten = listen('cyrano', (payload) => {
      if (!isCyranoPayload(payload)) return;
      this.#serial += 1;
      this.#heard = withHeard(this.#heard, { serial: this.#serial, ...payload, at: new Date() });
    });
    void (async () => {
      await whenListening();
      try {
        const status = await invoke('cyrano_status');
        if (!stopped) this.#status = status;
      } catch {
        // A refused status leaves the set-up section hidden; the machines can still be heard.
      }
    })();
    return () => {
      stopped = true;
      unlisten();
    };
  }
}
