import { describe, expect, it } from 'vitest';
import type { DeriveOffer } from '../event_contract';
import { DerivePanelState, plateCategory } from './derive_panel.svelte';

const offer: DeriveOffer = {
  candidates: ['a', 'b', 'c', 'd'].map((id, at) => ({
    id,
    name: id.toUpperCase(),
    club: '',
    gender: at % 2 ? 'women' : 'men',
    place: at + 1,
    group: at < 2 ? 'advanced' : 'eliminated',
  })),
  slices: [
    { slice: 'all', count: 4, fencers: ['a', 'b', 'c', 'd'], gender: null, plate: false },
    { slice: 'advanced', count: 2, fencers: ['a', 'b'], gender: null, plate: false },
    { slice: 'eliminated', count: 2, fencers: ['c', 'd'], gender: null, plate: true },
    { slice: 'women', count: 2, fencers: ['b', 'd'], gender: 'women', plate: false },
    { slice: 'men', count: 2, fencers: ['a', 'c'], gender: 'men', plate: false },
  ],
  opening: { mixed: 'women', other: 'eliminated' },
};

describe('plateCategory', () => {
  it.each([
    ['Senior', 'Senior Plate'],
    ['Senior Plate', 'Senior Plate'],
    ['Under 14 PLATE cup', 'Under 14 PLATE cup'],
    ['x'.repeat(38), `${'x'.repeat(38)} P`],
  ])('%s gives %s', (category, plate) => expect(plateCategory(category)).toBe(plate));
});

describe('DerivePanelState', () => {
  it('opens on the slice for a mixed parent or another, proposing its kind', () => {
    const mixed = new DerivePanelState(offer, { weapon: 'foil', gender: 'mixed', category: 'Cadet' });
    expect([mixed.slice, mixed.gender, mixed.category, mixed.weapon]).toEqual(['women', 'women', 'Cadet', 'foil']);
    expect([...mixed.ticked]).toEqual(['b', 'd']);
    const men = new DerivePanelState(offer, { weapon: 'epee', gender: 'men', category: 'Senior' });
    expect([men.slice, men.gender, men.category, men.count]).toEqual(['eliminated', 'men', 'Senior Plate', 2]);
    men.choose('all');
    expect([men.gender, men.category, men.count, men.selected]).toEqual(['men', 'Senior', 4, []]);
  });

  it('unticking switches to selected and sends the ticked ids in the stage order', () => {
    const panel = new DerivePanelState(offer, { weapon: 'sabre', gender: 'women', category: 'Senior' });
    panel.choose('all');
    panel.toggle('b', false);
    panel.toggle('b', true);
    panel.toggle('a', false);
    expect(panel.slice).toBe('selected');
    expect(panel.selected).toEqual(['b', 'c', 'd']);
    // A fencer the stage no longer offers is no longer ticked.
    panel.update({ ...offer, candidates: offer.candidates.filter((candidate) => candidate.id !== 'c') });
    expect(panel.selected).toEqual(['b', 'd']);
  });
});
