// What the entries tab reads of the event's description: the event's own settings for the
// look-ups, the competition's country for the find box, and whether licence look-ups are offered.

export interface EntriesDescription {
  competition: { id: string; country: string | null };
  event: { id: string; weapon: string; gender: string; category: string };
  bf: boolean;
}
