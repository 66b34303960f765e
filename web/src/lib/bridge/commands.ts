// The page bridge's commands and host events, mirroring the host's command table: each command
// takes one JSON object and answers JSON, or is refused with one plain text.

export type AddressKind = 'cable' | 'wifi';

export interface NetworkAddress {
  kind: AddressKind;
  network: string;
  ip: string;
}

export interface CyranoStatus {
  port: number;
  listening: boolean;
  problem: string | null;
  addresses: NetworkAddress[];
}

export interface Commands {
  cyrano_status: { args: Record<string, never>; answer: CyranoStatus };
  cyrano_send: { args: { piste: string; text: string }; answer: null };
}

export type CommandName = keyof Commands;
export type CommandArgs<C extends CommandName> = Commands[C]['args'];
export type CommandAnswer<C extends CommandName> = Commands[C]['answer'];

// One call as it crosses the bridge, discriminated by its command name.
export type CommandCall = { [C in CommandName]: { cmd: C; args: CommandArgs<C> } }[CommandName];

export interface HostEvents {
  // One datagram heard from a scoring machine, with the piste it named.
  cyrano: { piste: string; text: string };
  // The fraction of a release downloaded so far (splash window only).
  updating: number;
}

export type HostEventName = keyof HostEvents;
