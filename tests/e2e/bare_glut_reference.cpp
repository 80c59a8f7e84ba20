// SPDX-License-Identifier: GPL-2.0-or-later
// The yardstick of the idle measurement: a bare freeglut program with the display mode of the
// program window that re-presents one 640 x 400 texture every 32 ms. It prints nothing.
#include <GL/freeglut.h>

#include <vector>

namespace {

GLuint texture = 0;

void draw() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_TRIANGLES);
    glTexCoord2f(0, 0), glVertex2f(0, 0);
    glTexCoord2f(1, 0), glVertex2f(640, 0);
    glTexCoord2f(0, 1), glVertex2f(0, 400);
    glTexCoord2f(0, 1), glVertex2f(0, 400);
    glTexCoord2f(1, 0), glVertex2f(640, 0);
    glTexCoord2f(1, 1), glVertex2f(640, 400);
    glEnd();
    glutSwapBuffers();
}

void tick(int) {
    glutPostRedisplay();
    glutTimerFunc(32, tick, 0);
}

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_MULTISAMPLE);
    glutInitWindowSize(640, 400);
    glutCreateWindow("Bare");
    std::vector<unsigned> pixels(640 * 400, 0xFF0000AA);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 640, 400, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 640, 400, 0, -1, 1);
    glutDisplayFunc(draw);
    glutTimerFunc(32, tick, 0);
    glutMainLoop();
}
