"""The real pipeline, for the checks that drive it: manualetto's scripts
and passabanda's answers into passabanda, which gives a transcript.

    from pipeline import Pipeline
    pipe = Pipeline(manualetto, passabanda)
    transcript = pipe.of_script(["butterworth", 4, "--qbp", 5, "--copione"])
"""
import subprocess


def run(args, stdin=None):
    """The exit status, standard output and standard error of a command."""
    done = subprocess.run([str(arg) for arg in args], input=stdin, capture_output=True)
    return done.returncode, done.stdout, done.stderr


class Pipeline:
    def __init__(self, manualetto, passabanda):
        self.manualetto = manualetto
        self.passabanda = passabanda

    def of_script(self, args):
        """The transcript of passabanda running the script manualetto writes."""
        code, script, err = run([self.manualetto, *args])
        if code != 0:
            raise RuntimeError(f"manualetto {args}: {err.decode()}")
        return run([self.passabanda], stdin=script)[1]

    def of_answers(self, answers):
        """The transcript of passabanda given these answers, one a line."""
        return run([self.passabanda], stdin="".join(f"{a}\n" for a in answers).encode())[1]


def report(failures, worst, compared, heading):
    """Prints the failures and the largest differences, and gives the exit status."""
    for failure in failures:
        print("FALLITO:", failure)
    print(heading)
    for name, figure in worst.items():
        print(f"  {name}: {figure:.3g}")
    print(f"{compared} points compared, {len(failures)} failures")
    return 1 if failures else 0
