/* The smallest Windows interpreter stand-in: exits at once. */
int main(void)
{
    return 0;
}
