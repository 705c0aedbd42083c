import { describe, expect, it } from 'vitest';
import { gitlabItem, item } from '../filters/fixtures/items';
import type { NotificationItem, ProviderView } from '../types';
import { mergeProviders } from './mergeProviders';

const gh1 = item({ id: 'gh1', time: '2024-05-01T08:00:00Z' });
const gh2 = item({ id: 'gh2', time: '2024-05-01T12:00:00Z' });
const gl1 = gitlabItem({ id: 'gl1', time: '2024-05-01T10:00:00Z' });
const gl2 = gitlabItem({ id: 'gl2', time: '2024-05-01T11:00:00Z', notInvolved: true });

describe('mergeProviders', () => {
  it.each<[ProviderView, boolean, string[]]>([
    ['github', true, ['gh1', 'gh2']],
    ['gitlab', true, ['gl1']],
    ['gitlab', false, ['gl2', 'gl1']],
    ['both', true, ['gh2', 'gl1', 'gh1']],
    ['both', false, ['gh2', 'gl2', 'gl1', 'gh1']],
  ])('%s with gitlabOnlyInvolved %s', (providerView, gitlabOnlyInvolved, ids) => {
    const merged = mergeProviders([gh1, gh2], [gl1, gl2], { providerView, gitlabOnlyInvolved });
    expect(merged.map((entry: NotificationItem) => entry.id)).toEqual(ids);
  });
});
