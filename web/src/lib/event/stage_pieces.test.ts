import { describe, expect, test } from 'vitest';
import { WholeValues } from './stage_pieces';

const wholeValues = (parts: Parameters<WholeValues['of']>[0]) => new WholeValues().of(parts);

const part = (value: unknown) => ({ version: '0', value });

describe('stages put back together from their pieces', () => {
  const pools = {
    id: 'pools',
    pools: { draw: 'd1', pools: [{ part: 'stage/pools/pool/1' }, { part: 'stage/pools/pool/2' }], ranking: [] },
    screen: { part: 'stage/pools/screen' },
    tools: { part: 'stage/pools/tools' },
  };
  const parts = {
    frame: part({ tabs: [] }),
    'stage/pools': part(pools),
    'stage/pools/pool/1': part({ number: 1 }),
    'stage/pools/pool/2': part({ number: 2 }),
    'stage/pools/screen': part({ heading: 'x' }),
    'stage/pools/tools': part({ referees: [] }),
    'stage/elimination': part({ id: 'elimination', tableau: { part: 'stage/elimination/tableau' }, screen: null }),
    'stage/elimination/tableau': part({ tables: [] }),
  };

  test('each reference is replaced by its piece, and pieces are no parts of their own', () => {
    expect(wholeValues(parts)).toEqual({
      frame: { tabs: [] },
      'stage/pools': {
        id: 'pools',
        pools: { draw: 'd1', pools: [{ number: 1 }, { number: 2 }], ranking: [] },
        screen: { heading: 'x' },
        tools: { referees: [] },
      },
      'stage/elimination': { id: 'elimination', tableau: { tables: [] }, screen: null },
    });
    // The held stage is left as it came, so the next answer's versions still describe it.
    expect(pools.pools.pools[0]).toEqual({ part: 'stage/pools/pool/1' });
  });

  test('a stage with a piece missing waits for it; undrawn stages pass as they are', () => {
    const { ['stage/pools/pool/2']: _gone, ...lacking } = parts;
    expect(Object.keys(wholeValues(lacking))).toEqual(['frame', 'stage/elimination']);
    const undrawn = { 'stage/pools': part({ id: 'pools', pools: null, tableau: undefined }) };
    expect(wholeValues(undrawn)).toEqual({ 'stage/pools': { id: 'pools', pools: null, tableau: undefined } });
  });

  test('an unchanged stage is the same object in the next values; a changed piece makes a new one', () => {
    const whole = new WholeValues();
    const first = whole.of(parts);
    const again = whole.of({ ...parts, frame: part({ tabs: ['pools'] }) });
    expect(again['stage/pools']).toBe(first['stage/pools']);
    const scored = whole.of({ ...parts, 'stage/pools/pool/2': part({ number: 2, scored: true }) });
    expect(scored['stage/pools']).not.toBe(first['stage/pools']);
    expect(scored['stage/elimination']).toBe(first['stage/elimination']);
  });
});
