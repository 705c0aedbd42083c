import { config } from '$engine/config';

// Addresses the settings tabs link to. The configured sites are read when a tab is shown.

/** The companion website's GitHub OAuth application, whose organisation access is granted. */
export const githubOAuthClientId = 'Ov23liNotewellApp';

const githubDocs = 'https://docs.github.com';
const gitlabDocs = 'https://docs.gitlab.com';

export function githubSettingsLinks() {
  const web = config('GITHUB_WEB_URL').replace(/\/$/, '');
  return {
    notificationSettings: `${web}/settings/notifications`,
    organizationAccess: `${web}/settings/connections/applications/${githubOAuthClientId}`,
    newFineGrainedPat: `${web}/settings/tokens?type=beta`,
    approvalPolicy:
      `${githubDocs}/en/organizations/managing-programmatic-access-to-your-organization/` +
      'setting-a-personal-access-token-policy-for-your-organization' +
      '#enforcing-an-approval-policy-for-fine-grained-personal-access-tokens',
  };
}

export function gitlabSettingsLinks() {
  const instance = config('GITLAB_DEFAULT_URL').replace(/\/$/, '');
  return {
    applications: `${instance}/oauth/applications`,
    documentation: `${gitlabDocs}/ee/integration/oauth_provider.html`,
  };
}
