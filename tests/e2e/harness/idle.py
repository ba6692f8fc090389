"""Checks shared by the idle-report tests."""


def assert_grows_every_2_s(case, reports):
    """Consecutive idle reports come 2 s apart and grow by the time between them (in ms);
    returns their values."""
    values = [r.args[0] for r in reports]
    for a, b in zip(reports, reports[1:]):
        case.assertAlmostEqual(2.0, b.time - a.time, delta=0.5, msg="one report every 2 s")
        case.assertAlmostEqual(1000 * (b.time - a.time), b.args[0] - a.args[0], delta=400,
                               msg=values)
    return values
