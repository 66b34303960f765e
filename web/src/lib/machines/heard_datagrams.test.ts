import { describe, expect, it } from 'vitest';
import { heardLimit, isCyranoPayload, withHeard, type HeardDatagram } from './heard_datagrams';

describe('isCyranoPayload', () => {
  it.each([
    { payload: { piste: '3', text: '|EFP1|INFO|3|' }, accepted: true },
    { payload: { piste: '', text: '' }, accepted: true },
    { payload: { piste: 3, text: '|EFP1|INFO|3|' }, accepted: false },
    { payload: { piste: '3' }, accepted: false },
    { payload: null, accepted: false },
    { payload: '|EFP1|INFO|3|', accepted: false },
  ])('$payload → $accepted', ({ payload, accepted }) => {
    expect(isCyranoPayload(payload)).toBe(accepted);
  });
});

describe('withHeard', () => {
  const datagram = (serial: number): HeardDatagram => ({ serial, piste: '1', text: '', at: new Date(0) });

  it('puts the newest first and keeps only the latest ones', () => {
    let heard: HeardDatagram[] = [];
    for (let serial = 1; serial <= heardLimit + 5; serial++) heard = withHeard(heard, datagram(serial));
    expect(heard).toHaveLength(heardLimit);
    expect(heard[0].serial).toBe(heardLimit + 5);
    expect(heard.at(-1)?.serial).toBe(6);
  });
});
